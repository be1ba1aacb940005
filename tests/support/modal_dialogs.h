// Driving the program's dialogs in GUI tests: finding their controls and working a dialog that
// runs modally next.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

template <class Widget> QList<Widget*> direct(const QWidget& parent) {
    return parent.findChildren<Widget*>(Qt::FindDirectChildrenOnly);
}

inline QPushButton* button(const QWidget& dialog, const QString& text) {
    for (QPushButton* candidate : direct<QPushButton>(dialog))
        if (candidate->text() == text) return candidate;
    return nullptr;
}

// A control of a dialog built from a template, found by its id.
template <class Widget> Widget* control(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// Works the dialog that runs modally next, once it is shown.
inline void whenModal(std::function<void(QWidget&)> work) {
    QTimer::singleShot(0, [work] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
    });
}

// Helpers for driving dialogs offscreen: finding their controls and working a modal one.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

template <class Widget> QList<Widget*> directChildren(const QWidget& parent) {
    return parent.findChildren<Widget*>(Qt::FindDirectChildrenOnly);
}

inline QPushButton* dialogButton(const QWidget& dialog, const QString& text) {
    for (QPushButton* candidate : directChildren<QPushButton>(dialog))
        if (candidate->text() == text) return candidate;
    return nullptr;
}

// Shows a dialog as the active window, so that it has a focus to move.
inline void showActive(QWidget& dialog) {
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// A template control by its id, which the builder gives it as object name.
template <class Widget> Widget* dialogControl(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// Works the dialog that runs modally next, once it is shown. work must close it; a dialog
// left open (a failed assertion returns early) is a failure and is closed, so that no test
// waits for ever.
inline void whenModal(std::function<void(QWidget&)> work) {
    QTimer::singleShot(0, [work] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->close();
        }
    });
}

// The ways a dialog can be left.
enum class DialogClose { Ok, Cancel, Escape, CloseBox };

inline void closeDialog(QWidget& dialog, DialogClose how) {
    switch (how) {
    case DialogClose::Ok:
        dialogButton(dialog, "OK")->click();
        break;
    case DialogClose::Cancel:
        dialogButton(dialog, "Cancel")->click();
        break;
    case DialogClose::Escape:
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        break;
    case DialogClose::CloseBox:
        dialog.close();
        break;
    }
}

// Every progress window that shows, by title and label, with no delay before it shows; one that
// shows is stopped when asked.
#pragma once

#include "progress_window.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QStringList>

class ProgressWatch : public QObject {
public:
    QStringList shown;
    bool stop = false;
    ProgressWatch() {
        qApp->installEventFilter(this);
        ProgressWindow::setShowDelay(0);
    }
    ~ProgressWatch() override {
        ProgressWindow::setShowDelay(500);
        qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* window = qobject_cast<QProgressDialog*>(object);
        if (window && event->type() == QEvent::Show) {
            shown << window->windowTitle() + ": " + window->labelText();
            if (stop) window->cancel();
        }
        return false;
    }
};

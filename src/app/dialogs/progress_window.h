// The program's progress window for long work. It shows only once the work has taken half a
// second, or looks as if it will take that long, says how far the work is and offers Stop; the
// wait cursor shows for as long as the window exists.
#pragma once

#include "work_progress.h"

#include <QProgressDialog>

class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& label);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // What the work reports to: moves the bar, and answers false once Stop was pressed.
    WorkProgress progress();

    // How long work runs before the window shows (500 ms); a test makes it show at once.
    static void setShowDelay(int milliseconds);

private:
    QProgressDialog window_;
};

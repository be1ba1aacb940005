// The program's progress window for long work. It shows only once the work has taken half a
// second, or looks as if it will take that long, says how far the work is and offers Stop; the
// wait cursor shows for as long as the window exists.
#pragma once

#include "work_progress.h"

#include <QProgressDialog>

#include <functional>

class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& label);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // What work on this thread reports to: moves the bar, and answers false once Stop was
    // pressed.
    WorkProgress progress();

    // Runs work on a thread of its own, handing it what to report to (which answers false
    // once Stop was pressed), and returns when it has ended. Meanwhile this thread handles
    // its events, so the windows repaint, move and resize; the user's input waits while this
    // window is hidden and is blocked by it while it shows (it is modal), so no command runs:
    // the store and whatever else the work reads stay as they are.
    void runAside(const std::function<void(const WorkProgress&)>& work);

    // How long work runs before the window shows (500 ms); a test makes it show at once.
    static void setShowDelay(int milliseconds);

private:
    void show(std::uint64_t done, std::uint64_t total);

    QProgressDialog window_;
};

/*
 * Drives a QProgressDialog for long work, on the calling thread through progress() or on a second
 * thread through runAside(). In the first case each report moves the bar itself. In the second the
 * worker touches only atomics, while the calling thread handles events, moves the bar on a timer
 * and passes Stop on.
 */
#include "progress_window.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {
constexpr int kProgressSteps = 1000;
// How often the bar follows work on another thread.
constexpr int kFollowMilliseconds = 20;
// Read when a window is made, so a change affects later windows only.
int showDelay = 500;
} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& label)
    : window_(label, QStringLiteral("Stop"), 0, kProgressSteps, parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.setWindowTitle(title);
    window_.setWindowModality(Qt::WindowModal);
    window_.setMinimumDuration(showDelay);
    window_.setValue(0);
}

ProgressWindow::~ProgressWindow() {
    window_.reset();
    QApplication::restoreOverrideCursor();
}

void ProgressWindow::show(std::uint64_t done, std::uint64_t total) {
    // 3 of 8 gives 375 steps; done beyond total stays at 1000, and a total of 0 gives 0.
    window_.setValue(static_cast<int>(std::min(done, total) * kProgressSteps /
                                      std::max<std::uint64_t>(total, 1)));
}

WorkProgress ProgressWindow::progress() {
    return [this](std::uint64_t done, std::uint64_t total) {
        // Setting the value of a modal QProgressDialog also handles events, so a Stop pressed by
        // then is seen in the same report.
        show(done, total);
        return !window_.wasCanceled();
    };
}

void ProgressWindow::runAside(const std::function<void(const WorkProgress&)>& work) {
    // Written by the work's thread and read by this one, or the other way round for stop.
    std::atomic<std::uint64_t> done{0}, total{0};
    std::atomic<bool> stop{false}, ended{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work([&](std::uint64_t workDone, std::uint64_t workTotal) {
                total = workTotal;
                done = workDone;
                return !stop;
            });
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept and
            // rethrown on the calling thread.
            failure = std::current_exception();
        }
        // Set before the wake-up is posted, so the loop finds it true when it wakes.
        ended = true;
        // Wakes this thread's wait for events.
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, [&] {
        // Once stopped the window stays hidden: a value set then would show it again.
        if (window_.wasCanceled())
            stop = true;
        else
            show(done, total);
    });
    follow.start(kFollowMilliseconds);
    while (!ended) {
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!window_.isVisible()) flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
    }
    // Joining first ensures that the worker is done with the locals it captured by reference,
    // failure among them.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

void ProgressWindow::setShowDelay(int milliseconds) {
    showDelay = milliseconds;
}

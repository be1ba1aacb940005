#include "progress_window.h"

#include <QApplication>

#include <algorithm>

namespace {
constexpr int kProgressSteps = 1000;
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

WorkProgress ProgressWindow::progress() {
    return [this](std::uint64_t done, std::uint64_t total) {
        window_.setValue(
            static_cast<int>(done * kProgressSteps / std::max<std::uint64_t>(total, 1)));
        return !window_.wasCanceled();
    };
}

void ProgressWindow::setShowDelay(int milliseconds) {
    showDelay = milliseconds;
}

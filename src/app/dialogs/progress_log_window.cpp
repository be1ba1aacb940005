#include "progress_log_window.h"

#include "dialog_builder.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

namespace {

using namespace progress_log_window;

const DialogTemplate kTemplate{
    "Log",
    153,
    154,
    {
        {kLog, TemplateKind::MultiLineEdit, {7, 7, 146, 124}},
        {kIdCancel, TemplateKind::Button, {51, 132, 101, 146}, "OK", 0, true, true},
    }};

QWidget* safeOwner(QWidget* parent) {
    if (parent) return parent->window();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

} // namespace

CProgressLogWindow::CProgressLogWindow() = default;

CProgressLogWindow::~CProgressLogWindow() {
    if (owner_ && ownerDisabled_) owner_->setEnabled(true);
    ownerDisabled_ = false;
}

void CProgressLogWindow::create(const QString& title, QWidget* parent) {
    owner_ = safeOwner(parent);
    if (owner_ && owner_->isEnabled()) {
        owner_->setEnabled(false);
        ownerDisabled_ = true;
    }
    // Not a child of the owner: disabling the owner would disable it too. Being the owner's
    // transient keeps it above the owner and lets it take input while the owner is modal.
    const DialogControls controls = buildTemplate(*this, kTemplate);
    log_ = controls.get<QPlainTextEdit>(kLog);
    log_->setReadOnly(true);
    button_ = controls.get<QPushButton>(kIdCancel);
    setWindowTitle(title);
    winId();
    if (owner_) {
        windowHandle()->setTransientParent(owner_->windowHandle());
        move(owner_->frameGeometry().center() - rect().center());
    }
    show();
}

void CProgressLogWindow::setButtonText(const QString& text) {
    button_->setText(text);
}

void CProgressLogWindow::appendLine(const std::string& text) {
    logText_ += text;
    QString shown = latin1Text(logText_);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    log_->setPlainText(shown);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

bool CProgressLogWindow::pollStop() {
    // Waiting for the next event instead of spinning keeps the processor free; every event
    // that arrives, the button press included, is handled before the flag is read.
    if (!stopRequested_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const bool stop = stopRequested_;
    stopRequested_ = false;
    return stop;
}

void CProgressLogWindow::reject() {
    stopRequested_ = true;
}

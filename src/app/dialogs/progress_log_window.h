// A modeless window showing a growing log and one button while a long operation runs. The
// operation keeps control: it appends lines, lets the window handle events and asks it whether
// the button was pressed. The window that owns it is disabled meanwhile, so the rest of the
// program behaves as under a modal dialog.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace progress_log_window {
inline constexpr int kLog = 1042;
} // namespace progress_log_window

class CProgressLogWindow : public QDialog {
    Q_OBJECT

public:
    CProgressLogWindow();
    // Enables the owner again when this window disabled it.
    ~CProgressLogWindow() override;

    // The owner is parent's window; with no parent, the active modal dialog, else the active
    // window. An enabled owner is disabled until this window is destroyed. Then shows the
    // window centred over its owner with the caption title.
    void create(const QString& title, QWidget* parent);
    // The caption of the one button.
    void setButtonText(const QString& text);
    // Appends text, which carries its own line end ("\r\n"), and shows the whole log.
    void appendLine(const std::string& text);
    // Handles the waiting events, waiting for one when there are none, then tells whether the
    // button, Escape or the close box was used since the last poll, and forgets it.
    bool pollStop();

    const std::string& logText() const { return logText_; }

    // The button, Escape and the close box only ask the operation to stop; it closes the window.
    void reject() override;

private:
    std::string logText_;
    bool stopRequested_ = false;
    QPointer<QWidget> owner_;
    bool ownerDisabled_ = false;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* button_ = nullptr;
};

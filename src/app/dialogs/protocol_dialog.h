// The "Protocol" dialog: any decoder of the library, stacked with those that take its output,
// with a form of each decoder's options made from the library's declarations. A thin widget
// over ProtocolForm; "Protocol Options..." opens it on a chip's stack.
#pragma once

#include "protocol_form.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

class CProtocolDialog : public QDialog {
    Q_OBJECT

public:
    // `stack` is shown first (after a warning, an empty form when it does not load); `recent`
    // fills the list of recent stacks, none when empty.
    CProtocolDialog(QWidget* parent, const QString& caption, std::vector<DecoderInfo> decoders,
                    const std::string& stack, const std::vector<std::string>& recent);

    // The stack after OK, in decode's syntax.
    const std::string& stack() const { return stack_; }

    void accept() override;

protected:
    // In the filter, Enter adds the decoder chosen in the list and the arrow keys move in it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshCandidates();
    void refreshStack();
    void addChosen();

    ProtocolForm form_;
    std::string stack_;
    QComboBox* recent_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* candidates_ = nullptr;
    QLabel* stackLabel_ = nullptr;
    QWidget* options_ = nullptr;
    QVBoxLayout* optionsLayout_ = nullptr;
};

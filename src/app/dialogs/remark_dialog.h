// The "Remark" dialog: edits or starts the remark at a sample position, and steps to the next
// remark.
#pragma once

#include "dialog_builder.h"
#include "remarks.h"

class QLineEdit;

namespace remark_dialog {
inline constexpr int kPosition = 1072;
inline constexpr int kText = 1073;
inline constexpr int kNext = 1074;
} // namespace remark_dialog

class CRemarkDialog : public QDialog {
    Q_OBJECT

public:
    // The remark that covers menuSample, or a new one there.
    CRemarkDialog(SampleBuffer& buffer, std::uint32_t menuSample, QWidget* parent);

    // OK: the text is written at the position shown.
    void accept() override;

private:
    void next();
    void showRemark(); // the model's position and text into the controls

    RemarkEdit edit_;
    QLineEdit* position_;
    QLineEdit* text_;
};

// Runs the dialog; true on OK. A "Next" has moved theViewState.firstSample whatever the result.
bool runRemarkDialog(QWidget* parent, SampleBuffer& buffer, std::uint32_t menuSample);

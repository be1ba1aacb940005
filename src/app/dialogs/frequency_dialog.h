// The "Frequency" dialog: the meter's reading on a large segment display, refreshed every
// 30 ms, with "Integrate" and a blinking indicator. It has no OK: "Cancel", Escape or the close
// box end it. The acquisition goes on while it is open.
#pragma once

#include "dialog_builder.h"
#include "frequency_meter.h"

#include <QTimer>

class CSegmentDisplay;
class QRadioButton;

namespace frequency_dialog {
inline constexpr int kDisplay = 1040;
inline constexpr int kIntegrate = 1041;
inline constexpr int kIndicator = 1060;
} // namespace frequency_dialog

class CFrequencyDialog : public QDialog {
    Q_OBJECT

public:
    // Starts from a reading of 0 with "Integrate" cleared; the timer runs from now on.
    explicit CFrequencyDialog(QWidget* parent);

    CSegmentDisplay* display() const { return display_; }

    void reject() override;

private:
    void tick();

    FrequencyMeter meter_;
    QTimer timer_{this};
    CSegmentDisplay* display_;
    QRadioButton* indicator_;
};

void runFrequencyDialog(QWidget* parent);

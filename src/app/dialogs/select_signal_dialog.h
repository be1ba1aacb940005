// The "Select Signal" dialog of the Sinus, Meander and Triangle fills: frequency, amplitude
// and mode of the test signal.
#pragma once

#include "redraw.h"
#include "select_signal.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace select_signal_dialog {
inline constexpr int kFrequency = 1075;
inline constexpr int kAmplitude = 1076;
inline constexpr int kMode = 1078;
} // namespace select_signal_dialog

class CSelectSignalDialog : public QDialog {
    Q_OBJECT

public:
    // Frequency and amplitude are copied now; only OK writes params back.
    CSelectSignalDialog(SignalParams& params, QWidget* parent);

    // Refuses a number box that holds anything but an unsigned number, and stays open.
    void accept() override;

private:
    SelectSignal signal_;
    QLineEdit* frequency_;
    QLineEdit* amplitude_;
    QComboBox* mode_;
};

// Shows the presets for kind at the current clock; true on OK, when params holds the input.
// Cancel leaves params alone.
bool runSelectSignalDialog(QWidget* parent, SignalKind kind, SignalParams& params);

// The Fill command of kind: the dialog, then the fill on OK. Redraw::Nothing after Cancel or
// when the fill refused the frequency.
Redraw fillWithSignalDialog(QWidget* parent, SignalKind kind);

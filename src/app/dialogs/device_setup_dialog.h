// The "Device Setup" dialog: the device model (one, shown only), the printer port and its
// mode, and the hardware test.
#pragma once

#include "device_setup.h"

#include <QDialog>

class QComboBox;

namespace device_setup_dialog {
inline constexpr int kModel = 1012;
inline constexpr int kPort = 1010;
inline constexpr int kMode = 1006;
inline constexpr int kTest = 32825;
} // namespace device_setup_dialog

class CDeviceSetupDialog : public QDialog {
    Q_OBJECT

public:
    // The mode is copied now; only OK writes it back.
    explicit CDeviceSetupDialog(QWidget* parent);

    // Stores the mode, and closes only when a port is selected (storing it too).
    void accept() override;

private:
    DeviceSetup setup_;
    QComboBox* port_;
    QComboBox* mode_;
};

// Runs the dialog; true on OK. There is no Cancel button: Escape and the close box cancel.
bool runDeviceSetupDialog(QWidget* parent);

// The "Test" button: the fixed test lines in a "Test Hardware" progress window over owner,
// which is disabled until the user presses the window's button, Escape or its close box.
void runHardwareTest(QWidget* owner);

// The "Device Setup" dialog: the device model (one, shown only), the printer port and its
// mode, the source of the acquisition (the built-in synthesiser or a device a scan finds) and
// the hardware test.
#pragma once

#include "device_setup.h"

#include <QDialog>

class QComboBox;

namespace device_setup_dialog {
inline constexpr int kModel = 1012;
inline constexpr int kPort = 1010;
inline constexpr int kMode = 1006;
inline constexpr int kSource = 1071;
inline constexpr int kTest = 32825;
} // namespace device_setup_dialog

class CDeviceSetupDialog : public QDialog {
    Q_OBJECT

public:
    // The mode and the source are copied now; only OK writes them back. Opening scans for
    // devices (loading the device module).
    explicit CDeviceSetupDialog(QWidget* parent);

    // Stores the mode, and closes only when a port is selected (storing it and the source).
    void accept() override;

private:
    DeviceChoice chosenSource() const;

    DeviceSetup setup_;
    SourceList sources_;
    QComboBox* port_;
    QComboBox* mode_;
    QComboBox* source_;
};

// Runs the dialog; true on OK. There is no Cancel button: Escape and the close box cancel.
bool runDeviceSetupDialog(QWidget* parent);

// The "Test" button: the hardware test (hardware_test.h) in a "Test Hardware" progress window
// over owner, which is disabled until the user presses the window's button, Escape or its close
// box. The button reads "Stop" while the test runs, and stops it.
void runHardwareTestWindow(QWidget* owner, const DeviceChoice& source);

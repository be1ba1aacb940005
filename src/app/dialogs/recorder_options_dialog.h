// The "Recorder Options" dialog: input pull-ups, inversion, continual recording and the start
// delay.
#pragma once

#include "recorder_options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace recorder_options_dialog {
inline constexpr int kPullup = 1054;
inline constexpr int kInversion = 1055;
inline constexpr int kContinual = 1056;
inline constexpr int kStartDelay = 1062;
} // namespace recorder_options_dialog

class CRecorderOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // The options are copied now; only OK writes them back.
    explicit CRecorderOptionsDialog(QWidget* parent);

    // Refuses a start delay that is not an unsigned number and stays open.
    void accept() override;

private:
    RecorderOptions options_;
    QCheckBox* pullup_;
    QCheckBox* inversion_;
    QCheckBox* continual_;
    QLineEdit* startDelay_;
};

bool runRecorderOptionsDialog(QWidget* parent);

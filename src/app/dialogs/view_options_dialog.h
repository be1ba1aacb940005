// The "View Options" dialog: the grid and its spacing, the time scale and the remarks.
#pragma once

#include "view_options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace view_options_dialog {
inline constexpr int kGridShow = 1065;
inline constexpr int kGridPoints = 1069;
inline constexpr int kTimeScale = 1066;
inline constexpr int kRemarks = 1067;
} // namespace view_options_dialog

class CViewOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // The options are copied now; only OK writes them back.
    explicit CViewOptionsDialog(QWidget* parent);

    // Refuses "Points" that are not an unsigned number and stays open.
    void accept() override;

private:
    ViewOptions options_;
    QCheckBox* gridShow_;
    QLineEdit* gridPoints_;
    QCheckBox* timeScale_;
    QCheckBox* remarks_;
};

bool runViewOptionsDialog(QWidget* parent);

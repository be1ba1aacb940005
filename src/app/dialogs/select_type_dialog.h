// The "Select Type" dialog: a group list and the chip list of the selected group. OK, or a
// double-click on a chip, stores the choice in the settings.
#pragma once

#include "chip_selection.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace select_type_dialog {
inline constexpr int kGroupCount = 1067;
inline constexpr int kChipCount = 1068;
inline constexpr int kGroupList = 1016;
inline constexpr int kChipList = 1015;
} // namespace select_type_dialog

class CSelectTypeDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on the stored group and chip.
    explicit CSelectTypeDialog(QWidget* parent);

    // Stays open without a group and a chip.
    void accept() override;

private:
    void showChips();

    ChipSelection selection_;
    QListWidget* groups_;
    QListWidget* chips_;
    QLabel* chipCount_;
};

// True on OK, after the pause of 100 ms that follows it; the caller then rebuilds the decoder
// menu.
bool runSelectTypeDialog(QWidget* parent);

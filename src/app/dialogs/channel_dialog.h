// The "Channel" dialog: a channel's name and whether it is shown.
#pragma once

#include "channel_edit.h"
#include "dialog_builder.h"

class QCheckBox;
class QLineEdit;

namespace channel_dialog {
inline constexpr int kName = 1022;
inline constexpr int kEnable = 1017;
inline constexpr int kInversion = 1003;
} // namespace channel_dialog

class CChannelDialog : public QDialog {
    Q_OBJECT

public:
    // index: 0 to 7. The name and flag are copied now; only OK writes them back.
    CChannelDialog(int index, QWidget* parent);

    void accept() override;

private:
    ChannelEdit edit_;
    QLineEdit* name_;
    QCheckBox* enabled_;
};

// Runs the dialog for channel index; true on OK, when the channel's record has changed.
bool runChannelDialog(QWidget* parent, int index);

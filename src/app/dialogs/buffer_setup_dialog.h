// The "Buffer setup" dialog: the number of channels and the buffer size.
#pragma once

#include "buffer_setup.h"

#include <QDialog>

class QComboBox;

namespace buffer_setup_dialog {
inline constexpr int kChannels = 1005;
inline constexpr int kSize = 1004;
} // namespace buffer_setup_dialog

class CBufferSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit CBufferSetupDialog(QWidget* parent);

    void accept() override;

private:
    // Fills the size list for the Channels entry now chosen.
    void fillSizes();

    BufferSetup setup_;
    QComboBox* channels_;
    QComboBox* sizes_;
};

// Runs the dialog; true on OK, when bufferSize, the capture length and channelCount are set.
bool runBufferSetupDialog(QWidget* parent);

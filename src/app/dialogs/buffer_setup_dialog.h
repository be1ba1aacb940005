// The "Buffer setup" dialog: the number of channels and the buffer size.
#pragma once

#include "buffer_setup.h"

#include <QDialog>

class QComboBox;

namespace buffer_setup_dialog {
inline constexpr int kChannels = 1005;
inline constexpr int kSize = 1004;
inline constexpr int kLimit = 1007;
} // namespace buffer_setup_dialog

class CBufferSetupDialog : public QDialog {
    Q_OBJECT

public:
    CBufferSetupDialog(QWidget* parent, std::optional<std::uint32_t> longLimit);

    void accept() override;

    // True once OK has cut samples of the capture.
    bool cut() const { return cut_; }

private:
    // Fills the size list for the Channels entry now chosen.
    void fillSizes();

    BufferSetup setup_;
    QComboBox* channels_;
    QComboBox* sizes_;
    bool cut_ = false;
};

enum class BufferSetupResult { Cancelled, Stored, Cut };

// Runs the dialog; on OK bufferSize and channelCount are set, and the capture's length when a
// size was chosen (Cut when that removed samples).
BufferSetupResult runBufferSetupDialog(QWidget* parent, std::optional<std::uint32_t> longLimit);

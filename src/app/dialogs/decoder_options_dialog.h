// The "Decoder Options" dialog: the four "View Data" boxes and five further options of the
// decoder, nine check boxes in all.
#pragma once

#include "decoder_options.h"

#include <QDialog>

#include <array>

class QCheckBox;

class CDecoderOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // The options are copied now; only OK writes them back.
    explicit CDecoderOptionsDialog(QWidget* parent);

    void accept() override;

private:
    DecoderOptions options_;
    std::array<QCheckBox*, kDecoderOptionBoxes.size()> boxes_{};
};

bool runDecoderOptionsDialog(QWidget* parent);

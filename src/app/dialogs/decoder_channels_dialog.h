// The "Decoder Channels Setup" dialog: one row per decoder pin with a drop-down list of the
// capture channels, built at run time.
#pragma once

#include "decoder_pins.h"
#include "dialog_builder.h"

class CDecoderChannelsDialog : public FormDialog {
    Q_OBJECT

public:
    // Building it already clamps each pin's channel to the listed channels in the pin table.
    explicit CDecoderChannelsDialog(QWidget* parent);

    // Each pin's channel becomes its row's chosen entry, none when no entry is chosen.
    void accept() override;

private:
    CDecoderChannelsDialog(QWidget* parent, DecoderChannelsSetup setup);

    DecoderChannelsSetup setup_;
};

bool runDecoderChannelsDialog(QWidget* parent);

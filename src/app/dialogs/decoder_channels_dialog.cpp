/*
 * Shows the rows of a DecoderChannelsSetup in a generated form and, on OK, copies the edited rows
 * back before the setup applies them.
 */
#include "decoder_channels_dialog.h"

CDecoderChannelsDialog::CDecoderChannelsDialog(QWidget* parent)
    : CDecoderChannelsDialog(parent, DecoderChannelsSetup()) {}

CDecoderChannelsDialog::CDecoderChannelsDialog(QWidget* parent, DecoderChannelsSetup setup)
    : FormDialog(parent, QStringLiteral("Decoder Channels Setup"), setup.rows()),
      setup_(std::move(setup)) {}

void CDecoderChannelsDialog::accept() {
    readBack();
    setup_.rows() = rows();
    setup_.accept();
    QDialog::accept();
}

bool runDecoderChannelsDialog(QWidget* parent) {
    CDecoderChannelsDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

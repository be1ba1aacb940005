/*
 * Builds the options dialog from the table kDecoderOptionBoxes, which gives each check box its id,
 * place, text and the option member it edits. The constructor copies the current options and ticks
 * the boxes from them; accept reads the boxes into the copy and stores it as a whole.
 */
#include "decoder_options_dialog.h"

#include "dialog_builder.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

constexpr DialogRect kViewDataGroup{13, 14, 64, 93};

DialogTemplate optionsTemplate() {
    DialogTemplate layout{"Decoder Options", 186, 140, {}};
    // A box added to the table appears here and is loaded and saved by the loops below without
    // further code.
    for (const DecoderOptionBox& box : kDecoderOptionBoxes)
        layout.controls.push_back({box.id, TemplateKind::CheckBox, box.rect, box.text});
    layout.controls.push_back(
        {kIdOk, TemplateKind::Button, {36, 119, 86, 133}, "OK", 0, true, true});
    layout.controls.push_back({kIdCancel, TemplateKind::Button, {100, 119, 150, 133}, "Cancel"});
    return layout;
}

} // namespace

CDecoderOptionsDialog::CDecoderOptionsDialog(QWidget* parent)
    : QDialog(parent), options_(currentDecoderOptions()) {
    const DialogControls controls = buildTemplate(*this, optionsTemplate());
    // The frame only; it stays beneath the boxes it surrounds and takes no focus.
    auto* viewData = new QGroupBox(QStringLiteral("View Data"), this);
    // The group's rectangle is in dialog units and is converted to pixels with the dialog's font.
    viewData->setGeometry(dialogUnits(font()).rect(kViewDataGroup));
    viewData->lower();
    for (std::size_t i = 0; i < kDecoderOptionBoxes.size(); ++i) {
        boxes_[i] = controls.get<QCheckBox>(kDecoderOptionBoxes[i].id);
        // The table holds pointers to members, so one loop reaches every option; boxes_[i] always
        // belongs to table entry i, which accept relies on.
        boxes_[i]->setChecked(options_.*kDecoderOptionBoxes[i].value);
    }
}

void CDecoderOptionsDialog::accept() {
    for (std::size_t i = 0; i < kDecoderOptionBoxes.size(); ++i)
        options_.*kDecoderOptionBoxes[i].value = boxes_[i]->isChecked();
    storeDecoderOptions(options_);
    QDialog::accept();
}

bool runDecoderOptionsDialog(QWidget* parent) {
    CDecoderOptionsDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Shows the copied generator flag as one check box and writes it to the settings on OK. Cancel
 * never reaches accept(), so the copy is dropped together with the dialog.
 */
#include "generator_options_dialog.h"

#include "dialog_builder.h"

#include <QCheckBox>

namespace {

using namespace generator_options_dialog;

const DialogTemplate kTemplate{
    "Generator Options",
    186,
    95,
    {
        {kContinual, TemplateKind::LeftCheckBox, {20, 20, 120, 32}, "Continual generate"},
        {kIdOk, TemplateKind::Button, {30, 70, 85, 84}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {100, 70, 155, 84}, "Cancel"},
    }};

} // namespace

CGeneratorOptionsDialog::CGeneratorOptionsDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    continual_ = controls.get<QCheckBox>(kContinual);
    continual_->setChecked(options_.continual);
}

void CGeneratorOptionsDialog::accept() {
    // Nothing follows the box while the dialog is open, so its state must be read here before
    // store() writes the copy.
    options_.continual = continual_->isChecked();
    options_.store();
    QDialog::accept();
}

bool runGeneratorOptionsDialog(QWidget* parent) {
    CGeneratorOptionsDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Shows a private copy of the recorder settings in controls built from a template. options_ is
 * filled from the settings before the constructor's body runs, the body copies it into the
 * controls, and accept() takes the way back: controls to options_, then options_ to the settings.
 */
#include "recorder_options_dialog.h"

#include "dialog_builder.h"
#include "unsigned_box.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using namespace recorder_options_dialog;

const DialogTemplate kTemplate{
    "Recorder Options",
    153,
    119,
    {
        {kPullup, TemplateKind::LeftCheckBox, {10, 10, 100, 22}, "Inputs Pullup "},
        {kInversion, TemplateKind::LeftCheckBox, {10, 26, 100, 38}, "Inversion"},
        {kContinual, TemplateKind::LeftCheckBox, {10, 42, 100, 54}, "Continual record"},
        {kNoControlId, TemplateKind::Label, {10, 66, 70, 75}, "Start delay (ms)"},
        {kStartDelay, TemplateKind::Edit, {74, 64, 140, 76}},
        {kIdOk, TemplateKind::Button, {20, 96, 75, 110}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {85, 96, 140, 110}, "Cancel"},
    }};

} // namespace

CRecorderOptionsDialog::CRecorderOptionsDialog(QWidget* parent) : QDialog(parent) {
    // The controls are looked up by template id, so the type asked for here has to fit the
    // TemplateKind of that id's row.
    const DialogControls controls = buildTemplate(*this, kTemplate);
    pullup_ = controls.get<QCheckBox>(kPullup);
    inversion_ = controls.get<QCheckBox>(kInversion);
    continual_ = controls.get<QCheckBox>(kContinual);
    startDelay_ = controls.get<QLineEdit>(kStartDelay);
    pullup_->setChecked(options_.pullup);
    inversion_->setChecked(options_.inversion);
    continual_->setChecked(options_.continual);
    startDelay_->setText(QString::number(options_.startDelayMs));
}

void CRecorderOptionsDialog::accept() {
    // The delay is read before anything is assigned, so a refused number leaves both options_ and
    // the settings untouched, check boxes included.
    const std::optional<std::uint32_t> delay = readUnsignedBox(*startDelay_);
    if (!delay) return;
    options_.pullup = pullup_->isChecked();
    options_.inversion = inversion_->isChecked();
    options_.continual = continual_->isChecked();
    options_.startDelayMs = *delay;
    options_.store();
    QDialog::accept();
}

bool runRecorderOptionsDialog(QWidget* parent) {
    CRecorderOptionsDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

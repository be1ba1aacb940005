/*
 * Edits the view settings through a ViewOptions copy: the constructor fills the controls from it,
 * and accept() reads them back into it and stores it. Only the points box can hold input that is
 * refused. Nothing is redrawn here; the caller learns from the returned bool that the settings
 * were written.
 */
#include "view_options_dialog.h"

#include "dialog_builder.h"
#include "unsigned_box.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using namespace view_options_dialog;

const DialogTemplate kTemplate{
    "View Options",
    186,
    95,
    {
        {kNoControlId, TemplateKind::Label, {10, 12, 32, 21}, "Grid:"},
        {kGridShow, TemplateKind::LeftCheckBox, {36, 10, 80, 22}, "Show"},
        {kNoControlId, TemplateKind::Label, {92, 12, 120, 21}, "Points"},
        {kGridPoints, TemplateKind::Edit, {124, 10, 176, 22}},
        {kTimeScale, TemplateKind::LeftCheckBox, {10, 30, 80, 42}, "Time Scale"},
        {kRemarks, TemplateKind::LeftCheckBox, {10, 46, 80, 58}, "Remarks"},
        {kIdOk, TemplateKind::Button, {30, 72, 85, 86}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {100, 72, 155, 86}, "Cancel"},
    }};

} // namespace

CViewOptionsDialog::CViewOptionsDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    gridShow_ = controls.get<QCheckBox>(kGridShow);
    gridPoints_ = controls.get<QLineEdit>(kGridPoints);
    timeScale_ = controls.get<QCheckBox>(kTimeScale);
    remarks_ = controls.get<QCheckBox>(kRemarks);
    gridShow_->setChecked(options_.gridShow);
    gridPoints_->setText(QString::number(options_.gridPoints));
    timeScale_->setChecked(options_.timeScale);
    remarks_->setChecked(options_.remarksEnabled);
}

void CViewOptionsDialog::accept() {
    // Read first, since a refusal must leave both the copy and the settings untouched; the check
    // boxes cannot fail.
    const std::optional<std::uint32_t> points = readUnsignedBox(*gridPoints_);
    if (!points) return;
    options_.gridShow = gridShow_->isChecked();
    options_.gridPoints = *points;
    options_.timeScale = timeScale_->isChecked();
    options_.remarksEnabled = remarks_->isChecked();
    // Stored before the dialog closes, so the new settings are in place when exec() returns.
    options_.store();
    QDialog::accept();
}

bool runViewOptionsDialog(QWidget* parent) {
    CViewOptionsDialog dialog(parent);
    // True also when OK was pressed without changing a value.
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Puts a RemarkEdit behind two text fields: the model holds the position and the text, and
 * showRemark() copies both into the controls at the start and after each successful step. Typed
 * text goes the other way only in accept().
 */
#include "remark_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace remark_dialog;

const DialogTemplate kTemplate{
    "Remark",
    177,
    95,
    {
        {kNoControlId, TemplateKind::Label, {10, 12, 42, 21}, "Position"},
        {kPosition, TemplateKind::ReadOnlyEdit, {46, 10, 106, 22}},
        {kNext, TemplateKind::Button, {117, 9, 167, 23}, "Next"},
        {kNoControlId, TemplateKind::Label, {10, 37, 42, 46}, "Remark"},
        {kText, TemplateKind::Edit, {46, 35, 167, 47}},
        {kIdOk, TemplateKind::Button, {30, 70, 85, 84}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {92, 70, 147, 84}, "Cancel"},
    }};

} // namespace

CRemarkDialog::CRemarkDialog(SampleBuffer& buffer, std::uint32_t menuSample, QWidget* parent)
    : QDialog(parent), edit_(buffer, menuSample) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    position_ = controls.get<QLineEdit>(kPosition);
    text_ = controls.get<QLineEdit>(kText);
    connect(controls.get<QPushButton>(kNext), &QPushButton::clicked, this, &CRemarkDialog::next);
    showRemark();
    // The position is only shown: typing goes straight into the remark.
    text_->setFocus();
}

void CRemarkDialog::next() {
    // When the model has no further remark to step to, the controls stay as they are, typed text
    // included.
    if (edit_.next()) showRemark();
}

void CRemarkDialog::showRemark() {
    position_->setText(QString::number(edit_.position()));
    text_->setText(latin1Text(edit_.text()));
}

void CRemarkDialog::accept() {
    // The typed text must be in the model before store(), which takes no text of its own. The
    // conversion mirrors latin1Text() in showRemark().
    edit_.setText(latin1Bytes(text_->text()));
    edit_.store();
    QDialog::accept();
}

bool runRemarkDialog(QWidget* parent, SampleBuffer& buffer, std::uint32_t menuSample) {
    CRemarkDialog dialog(buffer, menuSample, parent);
    return dialog.exec() == QDialog::Accepted;
}

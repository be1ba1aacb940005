/*
 * Shows one channel's name and enabled flag through a ChannelEdit, which holds the copy being
 * edited. The constructor fills the widgets from that copy; accept reads them back into it and
 * then calls store, so Cancel leaves the channel untouched.
 */
#include "channel_dialog.h"

#include "sample_buffer.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using namespace channel_dialog;

const DialogTemplate kTemplate{
    "Channel ",
    157,
    82,
    {
        {kNoControlId, TemplateKind::Label, {10, 12, 34, 21}, "Name"},
        {kName, TemplateKind::Edit, {38, 10, 147, 22}, "", kMaxChannelName},
        {kEnable, TemplateKind::CheckBox, {10, 32, 70, 42}, "Enable"},
        {kInversion, TemplateKind::CheckBox, {80, 32, 147, 42}, "Inversion", 0, false},
        {kIdOk, TemplateKind::Button, {17, 58, 72, 72}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {85, 58, 140, 72}, "Cancel"},
    }};

} // namespace

CChannelDialog::CChannelDialog(int index, QWidget* parent) : QDialog(parent), edit_(index) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    // Replaces the template's bare title with the numbered one: index 2 shows "Channel 3".
    setWindowTitle(QString::fromStdString(edit_.caption()));
    name_ = controls.get<QLineEdit>(kName);
    enabled_ = controls.get<QCheckBox>(kEnable);
    // A stored name longer than the field's limit is shown cut, and OK then saves the cut text.
    name_->setText(latin1Text(edit_.name.substr(0, kMaxChannelName)));
    enabled_->setChecked(edit_.enabled);
}

void CChannelDialog::accept() {
    // Both values must be in edit_ before store, which writes what it finds there.
    edit_.name = latin1Bytes(name_->text());
    edit_.enabled = enabled_->isChecked();
    edit_.store();
    QDialog::accept();
}

bool runChannelDialog(QWidget* parent, int index) {
    CChannelDialog dialog(index, parent);
    return dialog.exec() == QDialog::Accepted;
}

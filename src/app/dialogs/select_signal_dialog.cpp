/*
 * Shows the presets of one signal kind for editing and, on OK, runs the fill of that kind. The
 * values pass through two copies: the dialog's model holds what the boxes show, and a local
 * SignalParams receives it on OK. The caller's struct is assigned from that local only after
 * acceptance, so a cancelled dialog never reaches a fill.
 */
#include "select_signal_dialog.h"

#include "dialog_builder.h"
#include "settings_record.h"
#include "unsigned_box.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace select_signal_dialog;

const DialogTemplate kTemplate{
    "Select Signal",
    140,
    90,
    {
        {kNoControlId, TemplateKind::Label, {8, 10, 48, 19}, "Frequency"},
        {kFrequency, TemplateKind::Edit, {50, 8, 112, 20}},
        {kNoControlId, TemplateKind::Label, {116, 10, 134, 19}, "Hz"},
        {kNoControlId, TemplateKind::Label, {8, 28, 48, 37}, "Amplitude"},
        {kAmplitude, TemplateKind::Edit, {50, 26, 112, 38}},
        {kNoControlId, TemplateKind::Label, {116, 28, 134, 37}, "%"},
        {kNoControlId, TemplateKind::Label, {8, 46, 48, 55}, "Mode"},
        {kMode, TemplateKind::DropDownBox, {50, 44, 112, 80}},
        {kIdOk, TemplateKind::Button, {12, 68, 67, 82}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {73, 68, 128, 82}, "Cancel"},
    }};

} // namespace

CSelectSignalDialog::CSelectSignalDialog(SignalParams& params, QWidget* parent)
    : QDialog(parent), signal_(params) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    frequency_ = controls.get<QLineEdit>(kFrequency);
    amplitude_ = controls.get<QLineEdit>(kAmplitude);
    mode_ = controls.get<QComboBox>(kMode);
    frequency_->setText(QString::number(signal_.frequency));
    amplitude_->setText(QString::number(signal_.amplitude));
    for (const char* name : kSignalModeNames) mode_->addItem(QString::fromLatin1(name));
    const int mode = signal_.initialMode();
    // An index past the last entry becomes -1, which selects nothing: with two entries, 1 selects
    // "Add" and 2 leaves the list without a choice.
    mode_->setCurrentIndex(mode < mode_->count() ? mode : -1);
}

void CSelectSignalDialog::accept() {
    // Both boxes are read before the model is touched, so a bad amplitude after a good frequency
    // changes nothing.
    const std::optional<std::uint32_t> frequency = readUnsignedBox(*frequency_);
    if (!frequency) return;
    const std::optional<std::uint32_t> amplitude = readUnsignedBox(*amplitude_);
    if (!amplitude) return;
    signal_.frequency = *frequency;
    signal_.amplitude = *amplitude;
    // Text that names no entry is not refused as a bad number is; it is stored as mode -1.
    signal_.store(signalModeIndex(latin1Bytes(mode_->currentText())));
    QDialog::accept();
}

bool runSelectSignalDialog(QWidget* parent, SignalKind kind, SignalParams& params) {
    // Declared before the dialog because the model keeps a reference to it.
    SignalParams input = signalPreset(kind, theSettings.clockHz);
    CSelectSignalDialog dialog(input, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    params = input;
    return true;
}

Redraw fillWithSignalDialog(QWidget* parent, SignalKind kind) {
    SignalParams params;
    if (!runSelectSignalDialog(parent, kind, params)) return Redraw::Nothing;
    switch (kind) {
    case SignalKind::Sinus:
        return fillSinus(params);
    case SignalKind::Meander:
        return fillMeander(params);
    case SignalKind::Triangle:
        return fillTriangle(params);
    }
    return Redraw::Nothing;
}

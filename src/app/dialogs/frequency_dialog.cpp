/*
 * Shows a FrequencyMeter on a segment display, driven by a timer. Each timeout takes the meter's
 * next text and then its blink flag, so display and indicator change together. The check box sets
 * a flag that the meter reads at its next tick. The timer starts last in the constructor, when the
 * controls that tick() uses exist, and reject() stops it.
 */
#include "frequency_dialog.h"

#include "segment_display.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using namespace frequency_dialog;

const DialogTemplate kTemplate{
    "Frequency",
    250,
    73,
    {
        {kDisplay, TemplateKind::SunkenPanel, {14, 8, 236, 40}},
        {kIntegrate, TemplateKind::CheckBox, {14, 52, 84, 62}, "Integrate"},
        {kIndicator, TemplateKind::RadioButton, {96, 52, 106, 62}, "", 0, false},
        // With no OK, Enter closes the meter too.
        {kIdCancel, TemplateKind::Button, {181, 50, 236, 64}, "Cancel", 0, true, true},
    }};

} // namespace

CFrequencyDialog::CFrequencyDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    auto* panel = controls.get<QLabel>(kDisplay);
    display_ = new CSegmentDisplay(panel);
    display_->setGeometry(panel->contentsRect());
    display_->setColors(QColor(0, 4, 0), QColor(0, 255, 0));
    display_->setBackColor(Qt::black);
    display_->setText(FrequencyMeter::kStartText);
    indicator_ = controls.get<QRadioButton>(kIndicator);
    auto* integrate = controls.get<QCheckBox>(kIntegrate);
    connect(integrate, &QCheckBox::toggled, this, [this](bool on) { meter_.integrate = on; });
    connect(&timer_, &QTimer::timeout, this, &CFrequencyDialog::tick);
    timer_.start(FrequencyMeter::kTickMs);
}

void CFrequencyDialog::tick() {
    // The meter's tick() toggles the flag that blink() returns, so it has to run first.
    display_->setText(meter_.tick());
    indicator_->setChecked(meter_.blink());
}

void CFrequencyDialog::reject() {
    timer_.stop();
    QDialog::reject();
}

void runFrequencyDialog(QWidget* parent) {
    CFrequencyDialog dialog(parent);
    dialog.exec();
}

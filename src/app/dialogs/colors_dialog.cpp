/*
 * Edits a working copy of the colours held by ColorsSetup, with a swatch showing the selected
 * slot. The list row doubles as the slot number, so names must be added in slot order. Choosing a
 * colour and restoring the defaults both change only the copy and then repaint the swatch; accept
 * stores the copy in the settings.
 */
#include "colors_dialog.h"

#include "qt_canvas.h"

#include <QColorDialog>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace {

using namespace colors_dialog;

const DialogTemplate kTemplate{
    "Colors Setup",
    186,
    121,
    {
        {kNames, TemplateKind::ListBox, {7, 7, 100, 93}},
        {kSwatch, TemplateKind::SunkenPanel, {110, 7, 179, 53}},
        {kChange, TemplateKind::Button, {110, 60, 179, 74}, "Change"},
        {kIdOk, TemplateKind::Button, {7, 100, 57, 114}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {68, 100, 118, 114}, "Cancel"},
        {kDefault, TemplateKind::Button, {129, 100, 179, 114}, "Default"},
    }};

// 0x00BBGGRR, as the settings keep colours.
std::uint32_t toSlotColor(const QColor& color) {
    // Red goes into the lowest byte, the reverse of Qt's own RGB order: red 255, green 128, blue 0
    // gives 0x000080FF.
    return static_cast<std::uint32_t>(color.red()) |
           static_cast<std::uint32_t>(color.green()) << 8 |
           static_cast<std::uint32_t>(color.blue()) << 16;
}

} // namespace

CColorsDialog::CColorsDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    names_ = controls.get<QListWidget>(kNames);
    swatch_ = controls.get<QLabel>(kSwatch);
    // Stretches the small pixmap of showSwatch over the whole panel, whatever its size in pixels.
    swatch_->setScaledContents(true);
    for (const std::string& name : colorSlotNames()) names_->addItem(latin1Text(name));
    names_->setCurrentRow(0);
    // The first row was selected before the signal is connected, so its swatch has to be drawn by
    // hand.
    showSwatch(0);
    connect(names_, &QListWidget::currentRowChanged, this, &CColorsDialog::showSwatch);
    connect(controls.get<QPushButton>(kChange), &QPushButton::clicked, this,
            &CColorsDialog::change);
    connect(controls.get<QPushButton>(kDefault), &QPushButton::clicked, this,
            &CColorsDialog::restoreDefaults);
}

// The slot indexes the colour array without a range check, so it has to be a valid row, not the -1
// of an empty selection.
void CColorsDialog::showSwatch(int slot) {
    QPixmap image(32, 32);
    image.fill(toQColor(setup_.color(slot)));
    swatch_->setPixmap(image);
}

void CColorsDialog::change() {
    const int slot = names_->currentRow();
    QColorDialog chooser(toQColor(setup_.color(slot)), this);
    if (chooser.exec() == QDialog::Accepted)
        setup_.setColor(slot, toSlotColor(chooser.selectedColor()));
    showSwatch(slot);
}

void CColorsDialog::restoreDefaults() {
    // Cancel still discards the defaults, since they reach only the working copy.
    setup_.restoreDefaults();
    showSwatch(names_->currentRow());
}

void CColorsDialog::accept() {
    setup_.store();
    QDialog::accept();
}

bool runColorsDialog(QWidget* parent) {
    CColorsDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Connects the two combo boxes to a BufferSetup, which holds the values and the rules. A change of
 * channels goes into channelsText and rebuilds the size list, while a size the user picks or types
 * only sets sizeChosen. OK passes both texts to store, and its result travels through cut() to the
 * caller.
 */
#include "buffer_setup_dialog.h"

#include "dialog_builder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace buffer_setup_dialog;

const DialogTemplate kTemplate{
    "Buffer setup",
    140,
    79,
    {
        {kNoControlId, TemplateKind::Label, {8, 10, 52, 19}, "Channels"},
        {kChannels, TemplateKind::DropDownList, {56, 8, 130, 60}},
        {kNoControlId, TemplateKind::Label, {8, 30, 52, 39}, "Buffer size"},
        {kSize, TemplateKind::DropDownBox, {56, 28, 130, 100}},
        {kLimit, TemplateKind::Label, {8, 44, 130, 53}},
        {kIdOk, TemplateKind::Button, {12, 56, 67, 70}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {73, 56, 128, 70}, "Cancel"},
    }};

} // namespace

CBufferSetupDialog::CBufferSetupDialog(QWidget* parent, std::optional<std::uint32_t> longLimit)
    : QDialog(parent), setup_(longLimit) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    // The synthesiser's dialog shows no limit: its lists are the limit.
    QLabel* limit = controls.get<QLabel>(kLimit);
    if (setup_.longLimit)
        limit->setText(latin1Text(setup_.limitText()));
    else
        delete limit;
    channels_ = controls.get<QComboBox>(kChannels);
    sizes_ = controls.get<QComboBox>(kSize);
    for (const char* entry : kChannelEntries) channels_->addItem(QString::fromLatin1(entry));
    channels_->setCurrentIndex(setup_.initialChannelsEntry());
    fillSizes();
    // Connected only after the first selection and fill, so that the setup above does not trigger
    // a rebuild. The text must be stored before fillSizes, which derives the list from it.
    connect(channels_, &QComboBox::currentIndexChanged, this, [this] {
        setup_.channelsText = latin1Bytes(channels_->currentText());
        fillSizes();
    });
    // Both signals come from user action only, unlike currentIndexChanged, so filling the list in
    // code does not count as a choice.
    connect(sizes_, &QComboBox::activated, this, [this] { setup_.sizeChosen = true; });
    connect(sizes_->lineEdit(), &QLineEdit::textEdited, this, [this] { setup_.sizeChosen = true; });
}

void CBufferSetupDialog::fillSizes() {
    const SizeList list = setup_.sizeList();
    sizes_->clear();
    for (const std::string& entry : list.entries) sizes_->addItem(latin1Text(entry));
    // The entry can be smaller than the current size: 5000 samples select "4K". OK without
    // touching the box then stores 4096 as the buffer size but leaves the capture's length alone.
    sizes_->setCurrentIndex(list.selected);
    setup_.sizeChosen = false;
}

void CBufferSetupDialog::accept() {
    setup_.channelsText = latin1Bytes(channels_->currentText());
    // The dialog closes whatever store returns; false means only that no samples were cut.
    cut_ = setup_.store(latin1Bytes(sizes_->currentText()));
    QDialog::accept();
}

BufferSetupResult runBufferSetupDialog(QWidget* parent, std::optional<std::uint32_t> longLimit) {
    CBufferSetupDialog dialog(parent, longLimit);
    if (dialog.exec() != QDialog::Accepted) return BufferSetupResult::Cancelled;
    return dialog.cut() ? BufferSetupResult::Cut : BufferSetupResult::Stored;
}

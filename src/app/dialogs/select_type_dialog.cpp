/*
 * Keeps two list widgets in step with a ChipSelection, which holds the choice and supplies the
 * texts. A group change goes to the model first, then the chip list and its count are rebuilt from
 * it; a chip change only updates the model. Accepting asks the model to take the choice, and the
 * dialog closes only if it agrees.
 */
#include "select_type_dialog.h"

#include "dialog_builder.h"

#include <QLabel>
#include <QListWidget>
#include <QThread>

namespace {

using namespace select_type_dialog;

const DialogTemplate kTemplate{
    "Select Type",
    254,
    145,
    {
        {kNoControlId, TemplateKind::Label, {11, 9, 33, 17}, "Group"},
        {kGroupCount, TemplateKind::Label, {40, 9, 93, 17}},
        {kGroupList, TemplateKind::ListBox, {5, 23, 122, 113}},
        {kNoControlId, TemplateKind::Label, {134, 9, 154, 17}, "Chip"},
        {kChipCount, TemplateKind::Label, {157, 9, 207, 17}},
        {kChipList, TemplateKind::ListBox, {128, 23, 248, 113}},
        {kIdOk, TemplateKind::Button, {67, 125, 117, 139}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {135, 125, 185, 139}, "Cancel"},
    }};

// The selected line of a single-selection list, -1 for none. The current line alone is not a
// choice: a list that gets the focus makes its first line current without selecting it.
int selectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.isEmpty() ? -1 : list.row(items.first());
}

void fill(QListWidget& list, const std::vector<std::string>& lines) {
    list.clear();
    for (const std::string& line : lines) list.addItem(latin1Text(line));
}

} // namespace

CSelectTypeDialog::CSelectTypeDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    groups_ = controls.get<QListWidget>(kGroupList);
    chips_ = controls.get<QListWidget>(kChipList);
    chipCount_ = controls.get<QLabel>(kChipCount);
    controls.get<QLabel>(kGroupCount)->setText(latin1Text(selection_.groupCountText()));
    fill(*groups_, selection_.groupNames());
    // Done before the signals are connected, so opening on the stored group does not run the
    // handler; showChips() is called directly instead.
    if (selection_.selectedGroup() >= 0) groups_->setCurrentRow(selection_.selectedGroup());
    showChips();

    connect(groups_, &QListWidget::itemSelectionChanged, this, [this] {
        const int group = selectedRow(*groups_);
        // The model keeps its last group and the chips stay listed when the selection is lost.
        if (group < 0) return;
        selection_.selectGroup(group);
        showChips();
    });
    // Unlike the group handler, this one passes a lost selection on, as -1.
    connect(chips_, &QListWidget::itemSelectionChanged, this,
            [this] { selection_.selectChip(selectedRow(*chips_)); });
    connect(chips_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void CSelectTypeDialog::showChips() {
    // Without the block, clearing and refilling could emit itemSelectionChanged and overwrite the
    // model's chip with -1 before it is read below.
    const QSignalBlocker quiet(chips_);
    fill(*chips_, selection_.chipLines());
    if (selection_.selectedChip() >= 0) chips_->setCurrentRow(selection_.selectedChip());
    chipCount_->setText(latin1Text(selection_.chipCountText()));
}

void CSelectTypeDialog::accept() {
    // The group list can lose its selection (Ctrl+click), which the choice does not follow.
    if (selectedRow(*groups_) < 0 || !selection_.accept()) return;
    QDialog::accept();
}

bool runSelectTypeDialog(QWidget* parent) {
    CSelectTypeDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Blocks the calling thread, so none of its events are handled during the pause.
    QThread::msleep(100);
    return true;
}

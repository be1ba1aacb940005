/*
 * Shows the entries of a RemarksList and keeps its selection in step with the list widget. User
 * selections go to the model through selectionChanged(); jumps and deletions then work on the
 * model's selection, not the widget's. After a deletion fillList() rebuilds the rows, since they
 * are copies of the entries.
 */
#include "remarks_list_dialog.h"

#include "view_state.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using namespace remarks_list_dialog;

const DialogTemplate kTemplate{
    "Remarks",
    252,
    138,
    {
        {kList, TemplateKind::ListBox, {7, 7, 183, 131}},
        {kGoTo, TemplateKind::Button, {192, 7, 245, 21}, "GoTo"},
        {kDelete, TemplateKind::Button, {192, 27, 245, 41}, "Delete"},
        {kDeleteAll, TemplateKind::Button, {192, 47, 245, 61}, "Delete All"},
        {kIdOk, TemplateKind::Button, {192, 117, 245, 131}, "OK", 0, true, true},
    }};

} // namespace

CRemarksListDialog::CRemarksListDialog(SampleBuffer& buffer, QWidget* parent)
    : QDialog(parent), remarks_(buffer) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    list_ = controls.get<QListWidget>(kList);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CRemarksListDialog::selectionChanged);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CRemarksListDialog::goTo);
    connect(controls.get<QPushButton>(kGoTo), &QPushButton::clicked, this,
            &CRemarksListDialog::goTo);
    connect(controls.get<QPushButton>(kDelete), &QPushButton::clicked, this,
            &CRemarksListDialog::deleteSelected);
    connect(controls.get<QPushButton>(kDeleteAll), &QPushButton::clicked, this,
            &CRemarksListDialog::deleteAll);
    fillList();
}

void CRemarksListDialog::goTo() {
    const std::optional<std::uint32_t> position = remarks_.selectedPosition();
    if (!position) return;
    // The view is moved before the dialog closes, so a caller that sees Accepted finds the new
    // start already set.
    theViewState.firstSample = static_cast<std::int64_t>(*position);
    accept();
}

void CRemarksListDialog::deleteSelected() {
    remarks_.deleteSelected();
    fillList();
}

void CRemarksListDialog::deleteAll() {
    remarks_.deleteAll();
    fillList();
}

void CRemarksListDialog::fillList() {
    // Clearing the list would otherwise fire itemSelectionChanged, and selectionChanged() would
    // set the model's selection to -1 before it is restored below.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const RemarkEntry& entry : remarks_.entries()) list_->addItem(latin1Text(entry.text));
    // Rows are added in entry order, so the model's index serves as the row number; a negative one
    // means that nothing is selected.
    if (remarks_.selected() >= 0)
        list_->setCurrentRow(remarks_.selected(), QItemSelectionModel::ClearAndSelect);
}

void CRemarksListDialog::selectionChanged() {
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    remarks_.select(chosen.isEmpty() ? -1 : list_->row(chosen.first()));
}

bool runRemarksListDialog(QWidget* parent, SampleBuffer& buffer) {
    CRemarksListDialog dialog(buffer, parent);
    return dialog.exec() == QDialog::Accepted;
}

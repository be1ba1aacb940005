// The "Remarks" dialog: every remark of the capture in position order, to jump to or delete.
#pragma once

#include "dialog_builder.h"
#include "remarks.h"

class QListWidget;

namespace remarks_list_dialog {
inline constexpr int kList = 1073;
inline constexpr int kGoTo = 1462;
inline constexpr int kDelete = 1463;
inline constexpr int kDeleteAll = 1464;
} // namespace remarks_list_dialog

class CRemarksListDialog : public QDialog {
    Q_OBJECT

public:
    // Lists the remarks of buffer as they are now.
    CRemarksListDialog(SampleBuffer& buffer, QWidget* parent);

private:
    // "GoTo" and a double click: with a selection, the view starts at that remark and the
    // dialog closes with OK; without one nothing happens.
    void goTo();
    void deleteSelected();
    void deleteAll();
    void fillList(); // the model's entries and selection into the list
    void selectionChanged();

    RemarksList remarks_;
    QListWidget* list_;
};

// Runs the dialog; true when it closed with OK ("OK" or a jump).
bool runRemarksListDialog(QWidget* parent, SampleBuffer& buffer);

// The "Edit" dialog of File "Description": the capture's description as free text.
#pragma once

#include "description.h"

#include <QDialog>

class QPlainTextEdit;

namespace description_dialog {
inline constexpr int kText = 1013;
} // namespace description_dialog

class CDescriptionDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDescriptionDialog(QWidget* parent);

    void accept() override;

private:
    DescriptionEdit description_;
    QPlainTextEdit* text_;
};

// Runs the dialog; true on OK, when captureDescription holds the edited text.
bool runDescriptionDialog(QWidget* parent);

// The run-time field form: one row per FieldSpec, built by the dialog kit. On OK the records
// hold the edited values; Cancel writes no value.
#pragma once

#include "dialog_builder.h"
#include "field_spec.h"

#include <span>

class CFieldForm : public FormDialog {
    Q_OBJECT

public:
    // fields: 1 to 32 consecutive records that outlive the dialog. Construction opens the form,
    // which already sets widths of 0 to 8 and clamps choice values in the records.
    CFieldForm(QWidget* parent, std::span<FieldSpec> fields, const QString& caption);

    void accept() override;

private:
    std::span<FieldSpec> fields_;
};

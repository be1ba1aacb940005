/*
 * Opens the form on the caller's records and, on OK, reads the controls back before storing the
 * rows.
 */
#include "field_form_dialog.h"

#include "field_form.h"

CFieldForm::CFieldForm(QWidget* parent, std::span<FieldSpec> fields, const QString& caption)
    : FormDialog(parent, caption, openFieldForm(fields)), fields_(fields) {}

void CFieldForm::accept() {
    readBack();
    storeFieldForm(fields_, rows());
    QDialog::accept();
}

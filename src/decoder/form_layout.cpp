/*
 * Searches a row's controls in order; the result points into that row.
 */
#include "form_layout.h"

const FormControl* findControl(const FormRow& row, ControlKind kind) {
    for (const FormControl& control : row.controls)
        if (control.kind == kind) return &control;
    return nullptr;
}

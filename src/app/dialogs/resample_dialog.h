// The Resample command: the new sample rate asked for in a field form, then the edit.
#pragma once

#include "field_spec.h"
#include "redraw.h"

#include <cstdint>

class QWidget;

// The form's one row: "New Freq.", a decimal number starting at clockHz.
FieldSpec resampleRateField(std::uint32_t clockHz);

// Asks for the rate (caption "Resample") and resamples the capture to it on OK;
// Redraw::Nothing after Cancel or when nothing changed.
Redraw resampleWithDialog(QWidget* parent);

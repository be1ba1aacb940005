// The unsigned number boxes of the option dialogs, read when OK is pressed.
#pragma once

#include <cstdint>
#include <optional>

class QLineEdit;

// Blanks and tabs around decimal digits, no sign, fitting 32 bits. Anything else shows
// "Please enter a positive integer.", gives the box the focus with its text selected and
// returns nothing, so the dialog stays open with nothing written.
std::optional<std::uint32_t> readUnsignedBox(QLineEdit& box);

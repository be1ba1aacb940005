// The "Search state" dialog: two state patterns of at most 16 characters each, one character
// per channel bit, filled with the previous search.
#pragma once

#include <cstddef>
#include <string>

class QWidget;

inline constexpr std::size_t kMaxStateLength = 16;

// True on OK, when both texts have been replaced by the input; Cancel leaves them as they were.
bool runSearchStateDialog(QWidget* parent, std::string& state1, std::string& state2);

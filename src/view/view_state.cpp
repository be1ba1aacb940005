/*
 * Defines the single shared view state; it starts with its in-class defaults.
 */
#include "view_state.h"

ViewState theViewState;

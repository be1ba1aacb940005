// Test helper: a catalogue written to a temporary file and loaded from there.
#pragma once

#include <string>

// Writes text to a fresh file in the test's temporary folder and returns its path.
std::string writeCatalogueFile(const std::string& text);

// Writes text as a catalogue and loads it; returns the loader's result.
int loadCatalogueText(const std::string& text);

// Empties every decoder table and sets the settings to their defaults.
void resetDecoderState();

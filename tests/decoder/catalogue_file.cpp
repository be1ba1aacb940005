/*
 * Puts catalogue text into a temporary file, runs it through loadChipCatalogue and deletes the
 * file again, and resets the global decoder state between tests.
 */
#include "catalogue_file.h"

#include "chip_catalogue.h"
#include "config_registers.h"
#include "decoder_menu.h"
#include "decoder_options.h"
#include "decoder_pins.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

std::string writeCatalogueFile(const std::string& text) {
    // Counts up with each call, so that several files of one process get different names.
    static unsigned serial = 0;
    // CTest runs each test in a process of its own, side by side: the name carries the pid.
    std::string path = testing::TempDir() + "decoder-catalogue-" + std::to_string(::getpid()) +
                       "-" + std::to_string(++serial) + ".cfg";
    // Binary mode keeps line ends such as \r\n as given. The unnamed stream closes at the end of
    // the statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

int loadCatalogueText(const std::string& text) {
    const std::string path = writeCatalogueFile(text);
    const int result = loadChipCatalogue(path);
    std::remove(path.c_str());
    return result;
}

void resetDecoderState() {
    releaseChipCatalogue();
    setDefaultSettings(theSettings);
    resetChannelSettings();
    theDecoderPins = {};
    for (DecoderMenuEntry& entry : theDecoderMenu) entry.present = 0;
    theConfigRegisters = {};
    theConfigValues = {};
    configRegistersPresent = 0;
    decoderDebugMode = 0;
}

/*
 * Checks how the stored filter strings of the open, save as, export and save dialogs become the
 * name filters shown in the file dialog.
 */
#include "file_formats.h"
#include "file_prompt.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePrompt, StoredFiltersBecomeNameFiltersWithTheirPatternsOnce) {
    // Each case pairs a stored string with the list expected from it. Adding the pattern blindly
    // would turn the save filter into "scope Files (*.kta) (*.kta)".
    const struct {
        std::string stored;
        QStringList shown;
    } cases[] = {
        {openDialogFilter(),
         {"All Supported Files (*.kta *.raw *.vcd *.sr)", "Scope data Files (*.kta)",
          "All Files (*.*)"}},
        {saveAsDialogFilter(),
         {"scope data Files (*.kta)", "RAW data Files (*.raw)", "Text Files (*.txt)",
          "All Files (*.*)"}},
        {exportDialogFilter(),
         {"RAW data Files (*.raw)", "Text CSV Files (*.csv)", "Text Binary Files (*.txt)",
          "VCD (*.vcd)", "sigrok session (*.sr)"}},
        // The name already shows its pattern.
        {saveDialogFilter(), {"scope Files (*.kta)"}},
    };
    // Joined, so that a mismatch prints readable text.
    for (const auto& c : cases)
        EXPECT_EQ(nameFilters(QString::fromStdString(c.stored)).join('\n').toStdString(),
                  c.shown.join('\n').toStdString())
            << c.stored;
}

} // namespace

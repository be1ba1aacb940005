#include "file_prompt.h"
#include "scope_doc.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePrompt, StoredFiltersBecomeNameFiltersWithTheirPatternsOnce) {
    const struct {
        const char* stored;
        QStringList shown;
    } cases[] = {
        {kOpenFilter,
         {"All Supported Files (*.kta *.raw *.vcd *.sr)", "Scope data Files (*.kta)",
          "All Files (*.*)"}},
        {kSaveAsFilter,
         {"scope data Files (*.kta)", "RAW data Files (*.raw)", "Text Files (*.txt)",
          "All Files (*.*)"}},
        {kExportFilter,
         {"RAW data Files (*.raw)", "Text CSV Files (*.csv)", "Text Binary Files (*.txt)",
          "VCD (*.vcd)", "sigrok session (*.sr)"}},
        // The name already shows its pattern.
        {kTemplateFilter, {"scope Files (*.kta)"}},
    };
    // Joined, so that a mismatch prints readable text.
    for (const auto& c : cases)
        EXPECT_EQ(nameFilters(c.stored).join('\n').toStdString(), c.shown.join('\n').toStdString())
            << c.stored;
}

} // namespace

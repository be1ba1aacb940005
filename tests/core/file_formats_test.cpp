// The one table of file formats: the dialogs' filters and their indexes, the names, and which
// format Open, Save and Export pick.
#include "file_formats.h"

#include "fresh_capture.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(FileFormats, DialogFiltersListTheFormatsInTheirOrder) {
    EXPECT_EQ(openDialogFilter(),
              "All Supported Files|*.kta;*.raw;*.vcd;*.sr|Scope data Files|*.kta|All Files|*.*||");
    EXPECT_EQ(saveDialogFilter(), "scope Files (*.kta)|*.kta||");
    EXPECT_EQ(saveAsDialogFilter(),
              "scope data Files|*.kta|RAW data Files|*.raw|Text Files|*.txt|All Files|*.*||");
    EXPECT_EQ(exportDialogFilter(),
              "RAW data Files|*.raw|Text CSV Files|*.csv|Text Binary Files|*.txt|VCD (*.vcd)|"
              "*.vcd|sigrok session (*.sr)|*.sr||");

    // A filter index names the format of its entry; "All Files" and beyond name none.
    const char* saveAs[] = {"kta", "raw", "txt"};
    for (int i = 1; i <= 3; ++i) EXPECT_STREQ(saveAsFormatAt(i)->name, saveAs[i - 1]) << i;
    EXPECT_EQ(saveAsFormatAt(4), nullptr);
    const char* exports[] = {"raw", "csv", "txt", "vcd", "sr"};
    for (int i = 1; i <= 5; ++i) EXPECT_STREQ(exportFormatAt(i)->name, exports[i - 1]) << i;
    for (int i : {0, -1, 6}) EXPECT_EQ(exportFormatAt(i), nullptr) << i;
    EXPECT_EQ(formatNamed("vcd"), exportFormatAt(4));
    EXPECT_EQ(formatNamed("VCD"), nullptr);
}

class FileFormatsOnDisk : public FreshCapture {
protected:
    TempDir dir;
};

TEST_F(FileFormatsOnDisk, OpenImportsByTheExtensionAlone) {
    std::ofstream(dir.file("dump.VCD")) << "$timescale 1 us $end\n";
    std::ofstream(dir.file("plain.vcd")) << "raw bytes";
    std::ofstream(dir.file("dump.txt")) << "$timescale 1 us $end\n";
    for (const char* name : {"dump.VCD", "plain.vcd"})
        EXPECT_EQ(importFormatOf(dir.file(name)), formatNamed("vcd")) << name;
    EXPECT_EQ(importFormatOf(dir.file("none.sr")), formatNamed("sr"));
    for (const char* name : {"dump.txt", "none.raw"}) {
        EXPECT_EQ(importFormatOf(dir.file(name)), nullptr) << name;
    }
}

} // namespace

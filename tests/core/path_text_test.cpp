#include "path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplaceExtension, TouchesOnlyTheLastComponent) {
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    };
    // A dot in a folder name must not be taken for the extension's, and the new extension may come
    // with or without its dot.
    const Case cases[] = {
        {"C:\\a.b\\file", ".INI", "C:\\a.b\\file.INI"},
        {"/home/a.b/file", ".INI", "/home/a.b/file.INI"},
        {"file.txt", "csv", "file.csv"},
        {"file.txt", ".csv", "file.csv"},
        {"capture.dat", ".csv", "capture.csv"},
        {"/opt/scope/scope", ".DAT", "/opt/scope/scope.DAT"},
        {".hidden", ".raw", ".hidden.raw"}, // the first character is not examined
        {"a:b", ".x", "a:b.x"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(replaceExtension(path, c.ext), 0);
        EXPECT_EQ(path, c.result) << c.path;
    }
    // An empty path is refused with 1 and stays empty.
    std::string empty;
    EXPECT_EQ(replaceExtension(empty, ".x"), 1);
    EXPECT_EQ(empty, "");
}

TEST(PathHelpers, CutAndExtensionHandleBothSeparators) {
    std::string path = "C:\\caps\\run.kta";
    cutFileName(path);
    EXPECT_EQ(path, "C:\\caps");
    path = "/tmp/caps/run.kta";
    cutFileName(path);
    EXPECT_EQ(path, "/tmp/caps");
    // Without a separator there is nothing to cut, and the name stays whole.
    path = "plain";
    cutFileName(path);
    EXPECT_EQ(path, "plain");

    EXPECT_EQ(extensionOf("/a.b/file"), "");
    EXPECT_EQ(extensionOf("x\\run.KTA"), "KTA");
    EXPECT_EQ(extensionOf("run.tar.gz"), "gz");
    EXPECT_EQ(fileNameOf("/a/b\\c.kta"), "c.kta");
}

TEST(NextField, SplitsAtCommasAndLimitsTheCopy) {
    std::string dst;
    const char* text = "ab,cd";
    // The result points into text just past the comma, or is null after the last field.
    const char* rest = nextField(dst, text, 16);
    EXPECT_EQ(dst, "ab");
    EXPECT_EQ(rest, text + 3);
    EXPECT_EQ(nextField(dst, rest, 16), nullptr);
    EXPECT_EQ(dst, "cd");
    // The limit counts one more than the characters kept: 4 keeps "abc". The result still skips
    // the whole field, to the "g".
    const char* limited = "abcdef,g";
    EXPECT_EQ(nextField(dst, limited, 4), limited + 7);
    EXPECT_EQ(dst, "abc");
    // A line break ends the text, so the comma behind it is not reached.
    EXPECT_EQ(nextField(dst, "ab\n,c", 16), nullptr);
    EXPECT_EQ(dst, "ab");
    // A null input clears dst, so no earlier field lingers when a line runs out.
    EXPECT_EQ(nextField(dst, nullptr, 16), nullptr);
    EXPECT_EQ(dst, "");
}

TEST(TextHelpers, BinaryTrimAndComment) {
    EXPECT_EQ(binaryText(5, 4), "0101");
    EXPECT_EQ(binaryText(0xFF, 3), "111");
    EXPECT_EQ(binaryText(0, 0), "");
    std::string text = "value \t\n";
    trimRight(text);
    EXPECT_EQ(text, "value");
    // The cut takes everything from the semicolon on, the next line included, but leaves the space
    // before it.
    text = "KEY=1 ; note\nmore";
    stripComment(text);
    EXPECT_EQ(text, "KEY=1 ");
    EXPECT_TRUE(equalsIgnoreCase("Chip=", "CHIP="));
    EXPECT_FALSE(equalsIgnoreCase("CHIP", "CHIP="));
}

} // namespace

/*
 * Tests the store of sections, keys and values kept in a text file, and the recent file list that
 * saves its entries in such a store. Most tests set values or write raw bytes, then load the file
 * through a ProfileFile and compare what it returns. Several save the loaded data once more and
 * compare the bytes, which shows that the written form is stable. Each test that needs a file has
 * a temporary directory of its own.
 */
#include "profile_file.h"
#include "recent_files.h"

#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ProfileFile, KeepsSectionsWithBackslashesAndKeysWithBlanks) {
    TempDir dir;
    {
        ProfileFile profile(dir.file("scope.INI"));
        profile.setInt("Window\\Normal position", "left", -30);
        profile.setInt("Window", "Show state", 3);
        profile.setString("Options", "Path", "/home/u/caps");
        // A value ends at its line break: "break" is not returned by the load below.
        profile.setString("Options", "Note", "line\nbreak");
        ASSERT_TRUE(profile.save());
    }
    ProfileFile profile(dir.file("scope.INI"));
    EXPECT_EQ(profile.getInt("Window\\Normal position", "left", 0), -30);
    // Lookup ignores letter case; the entry was set as "Window" and "Show state".
    EXPECT_EQ(profile.getInt("window", "show state", 0), 3);
    EXPECT_EQ(profile.getString("Options", "Path"), "/home/u/caps");
    EXPECT_EQ(profile.getString("Options", "Note"), "line");
    // The third argument comes back when the key is missing, and also when the text is not a
    // number, as in the next check.
    EXPECT_EQ(profile.getInt("Window", "missing", 7), 7);
    EXPECT_EQ(profile.getInt("Options", "Path", 9), 9); // not a number
    EXPECT_NE(readText(dir.file("scope.INI")).find("[Window\\Normal position]\nleft=-30\n"),
              std::string::npos);
}

TEST(ProfileFile, DamagedFilesReadAsFarAsTheyMakeSense) {
    TempDir dir;
    // k=1 stands before the first section header and is dropped. The line without "=" and the line
    // of two zero bytes must not cost the entry x=2 above them.
    writeBytes(dir.file("bad.INI"), {'k', '=', '1', '\n', '[', 'S', ']', '\n', 'x', '=', '2', '\n',
                                     'g', 'a', 'r', 'b',  'a', 'g', 'e', '\n', 0,   0,   '\n'});
    ProfileFile profile(dir.file("bad.INI"));
    EXPECT_EQ(profile.getInt("S", "x", 0), 2);
    EXPECT_FALSE(profile.has("", "k"));
}

// A line longer than any the program writes (64 KiB) is skipped without being held whole; the
// lines around it are read.
TEST(ProfileFile, OverlongLinesAreSkipped) {
    TempDir dir;
    // With the five bytes of "long=" the lines come to 65537, 65538 and 4194309 bytes, so "long"
    // is expected to be absent in all three rounds.
    for (std::size_t value :
         {std::size_t{65536 - 4}, std::size_t{65536 - 3}, std::size_t{1} << 22}) {
        SCOPED_TRACE(value);
        // "after" shows that reading picks up at the next line still inside [S], and [T] that
        // later headers are still recognised.
        const std::string text =
            "[S]\nbefore=1\nlong=" + std::string(value, 'v') + "\nafter=2\n[T]\nx=3\n";
        writeBytes(dir.file("long.INI"), {text.begin(), text.end()});
        ProfileFile profile(dir.file("long.INI"));
        EXPECT_EQ(profile.getInt("S", "before", 0), 1);
        EXPECT_EQ(profile.getInt("S", "after", 0), 2);
        EXPECT_EQ(profile.getInt("T", "x", 0), 3);
        // "long=" and the value: 65536 bytes are the longest line kept.
        EXPECT_EQ(profile.has("S", "long"), value + 5 <= 65536);
    }
}

TEST(ProfileFile, ValuesWithOuterBlanksOrQuotesSurviveSaveLoadSave) {
    TempDir dir;
    // Loading trims blanks at the end and strips a pair of outer quotes, so "/home/u/caps " or
    // "\"quoted\"" would come back changed if written as they are. A single quote, inner quotes
    // and the empty value must come through as well.
    const std::vector<std::string> values = {
        "/home/u/caps ", "/home/u/tab\t", "  /lead", " ", "\"quoted\"", "\"\"", "\"",
        "\"half",        "a \"b\" c",     "plain",   "",
    };
    {
        ProfileFile profile(dir.file("scope.INI"));
        for (std::size_t i = 0; i < values.size(); ++i)
            profile.setString("Recent File List", "File" + std::to_string(i), values[i]);
        ASSERT_TRUE(profile.save());
    }
    const std::string saved = readText(dir.file("scope.INI"));
    ProfileFile profile(dir.file("scope.INI"));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(profile.getString("Recent File List", "File" + std::to_string(i)), values[i])
            << i;
    // Saving loaded values must give the same bytes; otherwise quotes could pile up with each
    // round.
    ASSERT_TRUE(profile.save());
    EXPECT_EQ(readText(dir.file("scope.INI")), saved);
    // Only values that need it are quoted: File0 ends in a blank, while File9 is written bare.
    EXPECT_NE(saved.find("File0=\"/home/u/caps \"\n"), std::string::npos);
    EXPECT_NE(saved.find("File9=plain\n"), std::string::npos);
}

TEST(ProfileFile, AQuotedCarriageReturnAtTheEndSurvivesTheRoundTrip) {
    // A file written elsewhere can quote a value that ends in a carriage return; reading trims
    // line ends, so saving it unquoted would lose the character on the next load.
    TempDir dir;
    const std::string text = "[a]\nk=\"abc\r\"\n";
    writeBytes(dir.file("cr.INI"), {text.begin(), text.end()});
    ProfileFile profile(dir.file("cr.INI"));
    ASSERT_EQ(profile.getString("a", "k"), "abc\r");
    ASSERT_TRUE(profile.save());
    // The reference is the program's own first save, not the text written by hand, so the test
    // fixes stability and not the exact form.
    const std::string saved = readText(dir.file("cr.INI"));
    ProfileFile again(dir.file("cr.INI"));
    EXPECT_EQ(again.getString("a", "k"), "abc\r");
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readText(dir.file("cr.INI")), saved);
}

TEST(ProfileFile, AnEntryThatWouldReadAsASectionStaysAnEntry) {
    // A key that starts with "[" and a quoted value that ends with "]": written unquoted, the
    // line would come back as a section header and the entry after it would change sections.
    TempDir dir;
    // The line splits at "=" into the key "[k" and the value "v]". Without quotes it would be
    // "[k=v]", which has the shape of a header.
    const std::string text = "[a]\n[k=\"v]\"\nnext=1\n";
    writeBytes(dir.file("s.INI"), {text.begin(), text.end()});
    ProfileFile profile(dir.file("s.INI"));
    ASSERT_EQ(profile.getString("a", "[k"), "v]");
    ASSERT_TRUE(profile.save());
    const std::string saved = readText(dir.file("s.INI"));
    ProfileFile again(dir.file("s.INI"));
    EXPECT_EQ(again.getString("a", "[k"), "v]");
    EXPECT_EQ(again.getString("a", "next"), "1");
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readText(dir.file("s.INI")), saved);
}

TEST(ProfileFile, UnquotedValuesReadAsBeforeAndQuotesAreDropped) {
    TempDir dir;
    // Blanks after "=" belong to the value, blanks and tabs at the end do not, and quotes are
    // taken off before the number is converted, so "42" in quotes reads as 42.
    const std::string text = "[Options]\nPath=  /two blanks\nTail=/caps  \t\nNumber=\"42\"\n";
    writeBytes(dir.file("old.INI"), {text.begin(), text.end()});
    ProfileFile profile(dir.file("old.INI"));
    EXPECT_EQ(profile.getString("Options", "Path"), "  /two blanks");
    EXPECT_EQ(profile.getString("Options", "Tail"), "/caps");
    EXPECT_EQ(profile.getInt("Options", "Number", 0), 42);
}

// The program's own file, like the settings record: a read-only one is made writable.
TEST(ProfileFile, ReadOnlyFileIsStillSaved) {
    TempDir dir;
    ProfileFile profile(dir.file("scope.INI"));
    profile.setInt("Window", "Show state", 3);
    ASSERT_TRUE(profile.save());
    ::chmod(dir.file("scope.INI").c_str(), 0444);
    // The value goes from 3 to 2 so that the last check can tell this save from the first.
    profile.setInt("Window", "Show state", 2);
    ASSERT_TRUE(profile.save());
    EXPECT_EQ(ProfileFile(dir.file("scope.INI")).getInt("Window", "Show state", 0), 2);
}

TEST(RecentFileList, KeepsFourNewestFirstWithoutDuplicates) {
    RecentFileList list;
    // After "/e" the list is /e, /d, /c, /b, as "/a" has dropped off the end. Adding "/c" again
    // moves it to the front instead of storing it twice.
    for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c"}) list.add(path);
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
    // There is no path and no save here; the entries pass from one list to the other in memory.
    ProfileFile profile;
    list.write(profile);
    RecentFileList again;
    again.read(profile);
    EXPECT_EQ(again.files(), list.files());
    // Entries are numbered from 1, with the newest first.
    EXPECT_EQ(profile.getString("Recent File List", "File1"), "/c");
}

} // namespace

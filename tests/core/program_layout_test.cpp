/*
 * Checks how the folders of a program are derived from its own path. Without a marker file beside
 * it, a program counts as installed and its folders hang off the prefix above it; with one, it
 * runs from a build tree and the marker's text leads to the modules. The first three tests pass
 * made-up program paths inside a temporary folder, and the last asks about the running test
 * itself.
 */
#include "program_layout.h"

#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string under(const std::string& root, const std::string& relative) {
    return root + "/" + relative;
}

TEST(ProgramLayoutTest, AnInstalledProgramFindsItsFilesUnderItsOwnPrefix) {
    TempDir prefix;
    // Only the folder is created: the layout comes from the path, with no program file there.
    std::filesystem::create_directories(prefix.file("bin"));
    const ProgramLayout layout = programLayout(prefix.file("bin/scope"));
    EXPECT_FALSE(layout.buildTree);
    EXPECT_EQ(layout.programDirectory, prefix.file("bin"));
    // lib/scope, or lib/<multiarch>/scope under /usr.
    EXPECT_EQ(layout.moduleDirectory.rfind(prefix.file("lib/"), 0), 0u) << layout.moduleDirectory;
    // With the check before it, this leaves the part between lib and scope open.
    EXPECT_TRUE(layout.moduleDirectory.ends_with("/scope")) << layout.moduleDirectory;
    EXPECT_EQ(layout.dataDirectory, under(prefix.path(), "share/scope"));
    EXPECT_EQ(layout.docDirectory, under(prefix.path(), "share/doc/scope"));
    EXPECT_EQ(layout.helperDirectory, under(prefix.path(), "libexec/scope"));
}

TEST(ProgramLayoutTest, AnInstalledHelperFindsTheFilesItsProgramFinds) {
    TempDir prefix;
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("libexec/scope"));
    const ProgramLayout program = programLayout(prefix.file("bin/scope-cli"));
    const ProgramLayout helper = programLayout(prefix.file("libexec/scope/scope-cli-print"));
    // The helper lies one folder deeper than the program, yet must arrive at the same prefix.
    // Comparing the two layouts avoids naming the library folder, which varies.
    EXPECT_EQ(helper.moduleDirectory, program.moduleDirectory);
    EXPECT_EQ(helper.dataDirectory, program.dataDirectory);
    EXPECT_EQ(helper.docDirectory, program.docDirectory);
    EXPECT_EQ(helper.helperDirectory, prefix.file("libexec/scope"));
}

TEST(ProgramLayoutTest, TheMarkerBesideABuildTreeProgramNamesTheModuleFolder) {
    TempDir build;
    const std::string folder = build.file("src/app");
    std::filesystem::create_directories(folder);
    // The path is relative to the program's folder: src/app/../../modules comes out as modules,
    // with the dots resolved. Trailing blanks and either line ending are dropped.
    for (const char* marker : {"../../modules\n", "../../modules \r\n", "../../modules"}) {
        // The temporary stream closes at the end of this statement, so the marker is on disk
        // before programLayout looks for it.
        std::ofstream(folder + "/" + kBuildTreeMarker) << marker;
        const ProgramLayout layout = programLayout(folder + "/scope");
        EXPECT_TRUE(layout.buildTree);
        EXPECT_EQ(layout.moduleDirectory, build.file("modules"));
        EXPECT_EQ(layout.dataDirectory, folder);
        EXPECT_EQ(layout.docDirectory, folder);
        EXPECT_EQ(layout.helperDirectory, folder);
    }
}

TEST(ProgramLayoutTest, TheRunningTestKnowsItRunsInTheBuildTree) {
    const ProgramLayout& layout = runningProgramLayout();
    EXPECT_TRUE(layout.buildTree);
    // This ties the test to the executable's name and place: renamed or moved out of its build
    // folder, it fails.
    EXPECT_TRUE(std::filesystem::exists(layout.programDirectory + "/core_tests"));
    EXPECT_TRUE(layout.moduleDirectory.ends_with("/modules")) << layout.moduleDirectory;
}

} // namespace

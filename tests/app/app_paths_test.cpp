/*
 * Checks which folders a program uses for its files, and what the user is told when the catalogue
 * or the manual is absent. The first test calls resolveAppPaths on folder trees made in a
 * temporary directory. The start tests run the whole application from such a tree, and the help
 * tests point theAppPaths.manualPath at a file and run the Help command. Where a message box may
 * appear, ScriptedBoxes is created before the step that could show it, and the test then reads
 * what it recorded.
 */
#include "app_paths.h"
#include "chip_catalogue.h"
#include "command_ids.h"
#include "help_window.h"
#include "program_layout.h"
#include "scope_app.h"
#include "scope_doc.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "started_program.h"
#include "temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QTextBrowser>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A program file in a fresh folder of root, with what the case puts beside it.
std::string placeProgram(const TempDir& root, const std::string& folder, const char* beside) {
    // Only the folder and the file beside the program are made. The returned program path names no
    // existing file, so paths are resolved from the name alone.
    std::filesystem::create_directories(root.file(folder));
    if (beside) std::ofstream(root.file(folder + "/" + beside)) << "../../modules\n";
    return root.file(folder + "/scope");
}

TEST(AppPathsTest, BuildTreesAndPortableCopiesKeepTheirFilesBesideInstallsInTheConfigFolder) {
    TempDir root;
    const std::string config = root.file("config"), home = root.file("home");
    const struct {
        const char* folder;
        // File put into the program's folder, null for none.
        const char* beside;
        // Only null or not null counts here: null passes an empty configuration folder, any text
        // passes config.
        const char* configHome;
        // Whether data and documents are expected in the program's folder rather than in
        // config/scope and the home folder.
        bool besideProgram;
    } cases[] = {
        {"build/src/app", kBuildTreeMarker, "config", true},
        {"portable", "scope.INI", "config", true},
        {"prefix/bin", nullptr, "config", false},
        {"nohome/bin", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string program = placeProgram(root, c.folder, c.beside);
        const std::string folder = root.file(c.folder);
        const AppPaths paths = resolveAppPaths(program, c.configHome ? config : "", home);
        const std::string data = c.besideProgram ? folder : config + "/scope";
        EXPECT_EQ(paths.programDirectory, folder);
        EXPECT_EQ(paths.dataDirectory, data);
        // For prefix/bin nothing in the test has made config/scope, so resolveAppPaths itself has
        // to create it.
        EXPECT_TRUE(std::filesystem::is_directory(data));
        EXPECT_EQ(paths.documentFolder, c.besideProgram ? folder : home);
        EXPECT_EQ(paths.iniPath, data + "/scope.INI");
        EXPECT_EQ(paths.settingsPath, data + "/scope.DAT");
    }

    // An install looks for the catalogue in the configuration folder, beside the program, then
    // in its own data; a build tree has both its files and the manual beside the program.
    const AppPaths installed = resolveAppPaths(root.file("prefix/bin/scope"), config, home);
    EXPECT_EQ(
        installed.catalogueSearch,
        (std::vector<std::string>{config + "/scope/scope.cfg", root.file("prefix/bin/scope.cfg"),
                                  root.file("prefix/share/scope/scope.cfg")}));
    EXPECT_EQ(installed.manualPath, root.file("prefix/share/doc/scope/README.md"));
    // The marker that the loop put into build/src/app is still there, so this path resolves as a
    // build tree again.
    const AppPaths built = resolveAppPaths(root.file("build/src/app/scope"), config, home);
    EXPECT_EQ(built.catalogueSearch,
              std::vector<std::string>{root.file("build/src/app/scope.cfg")});
    EXPECT_EQ(built.manualPath, root.file("build/src/app/README.md"));
}

// Starts the application as an install under prefix, with config as its configuration folder. Both
// are fresh directories, so no catalogue is found unless installCatalogue runs before start.
class InstalledStartTest : public FreshCapture {
protected:
    void TearDown() override {
        // The application is destroyed before the base class tears down, and while the folders it
        // was started with still exist.
        app.reset();
        FreshCapture::TearDown();
    }
    void start() {
        std::filesystem::create_directories(prefix.file("bin"));
        app = std::make_unique<CScopeApp>();
        ASSERT_TRUE(app->startUp(prefix.file("bin/scope"), config.path(), {}));
    }
    // One group with one chip, written to the last of the three places an install searches.
    void installCatalogue() {
        std::filesystem::create_directories(prefix.file("share/scope"));
        std::ofstream(prefix.file("share/scope/scope.cfg")) << "GROUP=Serial\nCHIP=MemA,256\n";
    }

    TempDir prefix, config;
    std::unique_ptr<CScopeApp> app;
};

TEST_F(InstalledStartTest, FindsTheInstalledCatalogueAndStartsNewInTheHomeFolder) {
    installCatalogue();
    ScriptedBoxes boxes;
    start();
    EXPECT_EQ(theChipCount, 1u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(app->document()->path(), QDir::homePath() + "/NewFile.kta");
}

TEST_F(InstalledStartTest, WithoutACatalogueSaysOnceWhereItLooked) {
    ScriptedBoxes boxes;
    start();
    // Runs what start-up left in the event queue, so that a message shown from there is counted
    // too.
    QCoreApplication::processEvents();
    EXPECT_EQ(theChipCount, 0u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The box lists the search places in the order of catalogueSearch, one on each line.
    EXPECT_EQ(boxes.shown[0].text, "No chip catalogue found. Looked for:\n" + config.path() +
                                       "/scope/scope.cfg\n" + prefix.file("bin/scope.cfg") + "\n" +
                                       prefix.file("share/scope/scope.cfg"));
    EXPECT_EQ(boxes.shown[0].type, box::Ok | box::IconWarning);
}

class HelpTest : public StartedProgram {};

TEST_F(HelpTest, HelpShowsTheManualInOneWindow) {
    std::ofstream(dir.file("README.md")) << "# Scope\n\nThe *manual*.\n";
    theAppPaths.manualPath = dir.file("README.md");
    ScriptedBoxes boxes;
    ASSERT_TRUE(commands().execute(cmd::Help));
    auto windows = frame().findChildren<CHelpWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->windowTitle(), "Scope Help");
    // The heading sign and the asterisks are gone from the plain text, which shows that the file
    // was rendered as Markdown.
    EXPECT_EQ(windows[0]->browser()->toPlainText(), "Scope\nThe manual.");
    windows[0]->close();
    // Closing only hides the window: the second Help shows the same object again, so the pointer
    // found before the close stays valid and the count stays 1.
    ASSERT_TRUE(commands().execute(cmd::Help));
    EXPECT_EQ(frame().findChildren<CHelpWindow*>().size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HelpTest, AMissingManualIsNamed) {
    theAppPaths.manualPath = dir.file("none/README.md");
    ScriptedBoxes boxes;
    // The command still counts as executed when the manual is absent; the failure appears only in
    // the box.
    ASSERT_TRUE(commands().execute(cmd::Help));
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The manual is missing:\n" + dir.file("none/README.md")});
    EXPECT_TRUE(frame().findChildren<CHelpWindow*>().empty());
}

} // namespace

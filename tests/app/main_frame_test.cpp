#include "command_ids.h"
#include "main_frame.h"
#include "mode_bar_panel.h"
#include "scope_app.h"
#include "scope_doc.h"
#include "scope_view.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"
#include "view_state.h"

#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

namespace {

// Answers the file dialogs from a script and records how they were asked.
class ScriptedPrompt : public FilePrompt {
public:
    std::optional<FileChoice> openFile(QWidget*, const QString& filter,
                                       const QString& folder) override {
        return next(filter, folder);
    }
    std::optional<FileChoice> saveFile(QWidget*, const QString& filter,
                                       const QString& folder) override {
        return next(filter, folder);
    }

    std::deque<std::optional<FileChoice>> answers;
    std::vector<QString> filters;
    std::vector<QString> folders;

private:
    std::optional<FileChoice> next(const QString& filter, const QString& folder) {
        filters.push_back(filter);
        folders.push_back(folder);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { resetCaptureState(); }
    void TearDown() override {
        app.reset();
        resetCaptureState();
    }

    void start(const QStringList& files = {}) {
        app = std::make_unique<CScopeApp>();
        ASSERT_TRUE(app->startUp(dir.file("scope"), "", files));
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        app->document()->setFilePrompt(std::move(scripted));
    }
    CMainFrame& frame() { return *app->frame(); }
    CommandTable& commands() { return frame().commands(); }
    CScopeDoc& doc() { return *app->document(); }
    bool enabled(int id) {
        commands().updateStates();
        return commands().action(id)->isEnabled();
    }

    TempDir dir;
    std::unique_ptr<CScopeApp> app;
    ScriptedPrompt* prompt = nullptr;
};

TEST_F(MainFrameTest, EnableRulesFollowHandlersSettingsAndSelection) {
    start();
    EXPECT_FALSE(enabled(cmd::Import));
    EXPECT_FALSE(enabled(cmd::Undo));
    EXPECT_FALSE(enabled(cmd::Decode));
    EXPECT_TRUE(enabled(cmd::RunFromPoint));
    EXPECT_FALSE(enabled(cmd::RecentFile));

    theSettings.remarksEnabled = 1;
    EXPECT_EQ(enabled(cmd::Remarks), commands().hasHandler(cmd::Remarks));
    theSettings.remarksEnabled = 0;
    EXPECT_FALSE(enabled(cmd::Remarks));

    EXPECT_FALSE(enabled(cmd::ViewSelection));
    theViewState.selBegin = 100;
    theViewState.selEnd = 200;
    theViewState.selActive = 1;
    EXPECT_TRUE(enabled(cmd::ViewSelection));
    theViewState.selActive = 0;
    EXPECT_FALSE(enabled(cmd::ViewSelection));

    // Keys of disabled commands do nothing; Stop has no key.
    EXPECT_TRUE(commands().action(cmd::Stop)->shortcuts().isEmpty());
    EXPECT_EQ(commands().action(cmd::Scope)->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(MainFrameTest, NewSaveAndOpenUseTheDialogsFiltersAndFolders) {
    start();
    EXPECT_EQ(doc().path(), QString::fromStdString(dir.file("NewFile.kta")));
    EXPECT_EQ(frame().windowTitle(), "NewFile - scope");

    theSampleBuffer.setSample(0, 1);
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("run1")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileSave));
    EXPECT_EQ(prompt->filters.back(), kTemplateFilter);
    EXPECT_EQ(prompt->folders.back(), QString::fromStdString(dir.path()));
    EXPECT_EQ(readBytes(dir.file("run1.kta")).at(0), 'K');
    EXPECT_EQ(frame().windowTitle(), "run1.kta - scope");

    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("run2")), 2});
    ASSERT_TRUE(commands().execute(cmd::FileSaveAs));
    EXPECT_EQ(prompt->filters.back(), kSaveAsFilter);
    EXPECT_EQ(readBytes(dir.file("run2.raw")), (std::vector<unsigned char>{1, 0x80}));

    commands().execute(cmd::FileNew);
    EXPECT_EQ(theSampleBuffer.sample(0), kEmptySample);
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("run1.kta")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileOpen));
    EXPECT_EQ(prompt->filters.back(), kOpenFilter);
    EXPECT_EQ(theSampleBuffer.sample(0), 1u);
    EXPECT_EQ(theSampleBuffer.length, 2u);
    EXPECT_EQ(doc().lastFolder, dir.path());
    EXPECT_TRUE(enabled(cmd::RecentFile));
    EXPECT_EQ(doc().recentFiles().files().front(), dir.file("run1.kta"));

    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("out.kta")), 2});
    ASSERT_TRUE(commands().execute(cmd::Export));
    EXPECT_EQ(prompt->filters.back(), kExportFilter);
    EXPECT_EQ(readText(dir.file("out.csv")), "1,");

    // Cancelled dialogs change nothing.
    QString before = doc().path();
    commands().execute(cmd::FileOpen);
    commands().execute(cmd::FileSaveAs);
    EXPECT_EQ(doc().path(), before);
}

TEST_F(MainFrameTest, FailedOpenKeepsPathAndReportsThePath) {
    start();
    QString before = doc().path();
    ScriptedBoxes boxes;
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("gone.kta")), 1});
    commands().execute(cmd::FileOpen);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file:\n" + dir.file("gone.kta")});
    EXPECT_EQ(doc().path(), before);
}

TEST_F(MainFrameTest, PanesAreSizedToTheirText) {
    start();
    theSampleBuffer.length = 4096;
    frame().updateSizePane();
    EXPECT_EQ(frame().sizePane()->text(), " Size=004096 ");
    EXPECT_EQ(frame().sizePane()->width(),
              frame().sizePane()->fontMetrics().horizontalAdvance(" Size=004096 "));
    theViewState.firstSample = 1234;
    EXPECT_EQ(frame().beginPane()->text(), " Begin=000000 ");
    frame().updateBeginPane();
    EXPECT_EQ(frame().beginPane()->text(), " Begin=001234 ");
}

TEST_F(MainFrameTest, ScopeRunsOneTimerAndShootAndStopEndIt) {
    start();
    QTimer& timer = frame().acquisitionTimer().timer();
    commands().execute(cmd::Scope);
    commands().execute(cmd::Scope);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_EQ(frame().acquisition().acquisitionMode(), 1);
    QTest::qWait(350);
    EXPECT_EQ(theSampleBuffer.length, 4096u);
    EXPECT_GT(frame().acquisition().frameStep(), 50);

    // A modal dialog pauses the run and resumes it afterwards.
    frame().withAcquisitionPaused([&] {
        QDialog dialog(&frame());
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(frame().acquisition().acquisitionMode(), 0);
        dialog.exec();
    });
    EXPECT_TRUE(timer.isActive());

    commands().execute(cmd::Stop);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(frame().acquisition().acquisitionMode(), 0);
    frame().withAcquisitionPaused([] {});
    EXPECT_FALSE(timer.isActive());

    commands().execute(cmd::Scope);
    int step = frame().acquisition().frameStep();
    commands().execute(cmd::ScopeShoot);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(frame().acquisition().frameStep(), step == 99 ? 50 : step + 1);
}

TEST_F(MainFrameTest, ModeBarFollowsTheClockAndTheSelection) {
    start();
    CModeBarPanel& panel = *frame().modeBarPanel();
    for (auto [hz, text] : {std::pair{3000000u, "2 MHz"},
                            {7500000u, "10 MHz"},
                            {75000u, "100 kHz"},
                            {1u, "50 kHz"}}) {
        theSettings.clockHz = hz;
        frame().reloadModeBar();
        EXPECT_EQ(panel.clockList()->currentText(), text) << hz;
    }
    theSettings.gainIndex = 9;
    frame().reloadModeBar();
    EXPECT_EQ(panel.gainList()->currentIndex(), -1);
    EXPECT_EQ(static_cast<int>(theSettings.gainIndex), -1);

    emit panel.clockList()->activated(8);
    EXPECT_EQ(theSettings.clockHz, 50000u);

    theSettings.clockHz = 20000000;
    theViewState.cursorSample = 3;
    theViewState.selBegin = -1;
    theViewState.selEnd = -1;
    frame().refreshReadouts();
    EXPECT_EQ(panel.posBox()->text(), "150.00 ns");
    EXPECT_EQ(panel.spanReadout()->text(), "");

    theViewState.selBegin = 100;
    theViewState.selEnd = 1100;
    frame().refreshReadouts();
    EXPECT_EQ(panel.spanReadout()->text(), "50.00 us");
    QTest::mouseClick(panel.spanLabel(), Qt::LeftButton);
    EXPECT_EQ(panel.spanLabel()->text(), "Freq");
    EXPECT_EQ(panel.spanReadout()->text(), "20000.00 Hz");
    QTest::mouseClick(panel.spanLabel(), Qt::LeftButton);
    EXPECT_EQ(panel.spanReadout()->text(), "1000");
    QTest::mouseClick(panel.spanLabel(), Qt::LeftButton);
    EXPECT_EQ(panel.spanLabel()->text(), "Time");

    theViewState.cursorSample = 0;
    frame().refreshReadouts();
    EXPECT_EQ(panel.posBox()->text(), "0");
}

TEST_F(MainFrameTest, WindowBarsFolderAndSettingsSurviveARestart) {
    start();
    EXPECT_EQ(app->windowPlacement().left, 30);
    EXPECT_EQ(app->windowPlacement().bottom, 452);
    EXPECT_EQ(frame().geometry(), QRect(30, 30, 622, 422));

    frame().setGeometry(100, 120, 700, 500);
    frame().modeBar()->hide();
    doc().lastFolder = "/somewhere/caps";
    theSettings.zoom = 64;
    theSettings.gridPoints = 7;
    frame().close();
    app.reset(); // the settings record is written here

    std::string ini = readText(dir.file("scope.INI"));
    EXPECT_NE(ini.find("[Window\\Normal position]"), std::string::npos);
    EXPECT_NE(ini.find("Path=/somewhere/caps"), std::string::npos);
    EXPECT_EQ(readBytes(dir.file("scope.DAT")).size(), 276u);

    setDefaultSettings(theSettings);
    start();
    EXPECT_EQ(theSettings.gridPoints, 7u);
    EXPECT_EQ(theSettings.zoom, 64u);
    EXPECT_EQ(frame().geometry(), QRect(100, 120, 700, 500));
    EXPECT_FALSE(frame().modeBar()->isVisible());
    EXPECT_EQ(doc().lastFolder, "/somewhere/caps");
}

TEST_F(MainFrameTest, EditsWithoutDialogsRunFromTheMenu) {
    start();
    theSettings.bufferSize = 1000;
    ASSERT_TRUE(commands().execute(cmd::Fill0));
    const unsigned filled = theSampleBuffer.sample(10);
    ASSERT_TRUE(commands().execute(cmd::Invert));
    EXPECT_EQ(theSampleBuffer.sample(10), 255u - filled);
    theViewState.selBegin = 100;
    theViewState.selEnd = 300;
    theViewState.selActive = 1;
    for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i % 200);
    ASSERT_TRUE(commands().execute(cmd::Crop));
    EXPECT_EQ(theSampleBuffer.sample(0), 100u);
    EXPECT_EQ(theViewState.selActive, 0);
    EXPECT_EQ(frame().sizePane()->text(), QString::asprintf(" Size=%06u ", theSampleBuffer.length));
    // The fills that ask for their signal first wait for their dialog.
    EXPECT_FALSE(enabled(cmd::FillSinus));
    EXPECT_FALSE(enabled(cmd::Resample));
}

TEST_F(MainFrameTest, CommandLineFileIsOpenedAndAFailureEndsStartUp) {
    theSampleBuffer.setSample(0, 42);
    std::vector<std::uint8_t> bytes = {42, 43};
    writeBytes(dir.file("given.raw"), {42, 43});
    start({QString::fromStdString(dir.file("given.raw"))});
    EXPECT_EQ(doc().title(), "given.raw");
    EXPECT_EQ(theSampleBuffer.length, 2u);
    app.reset();

    app = std::make_unique<CScopeApp>();
    ScriptedBoxes boxes;
    EXPECT_FALSE(
        app->startUp(dir.file("scope"), "", {QString::fromStdString(dir.file("none.kta"))}));
}

} // namespace

/*
 * Runs the whole program against a temporary folder and checks the main window: command states,
 * keys, file commands, status panes, mode bar, acquisition, recent files, settings and menus. A
 * test normally calls start(), runs commands by their numbers and then reads the global buffer,
 * settings and view state or the widgets that show them. Dialog answers are queued beforehand, and
 * the acquisition timer is mostly fired by hand. Since the capture state is global, it is reset
 * around each test, and destroying the program is a step of its own because that writes the
 * settings.
 */
#include "chip_catalogue.h"
#include "command_ids.h"
#include "decoder_menu.h"
#include "file_formats.h"
#include "main_frame.h"
#include "message_box_sink.h"
#include "mode_bar_panel.h"
#include "protocol_choice.h"
#include "scope_app.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "spectrum_bar.h"

#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "scripted_prompt.h"
#include "temp_dir.h"
#include "view_state.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// EXPECT_EQ takes references, so fields of the packed settings record are compared as copies.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { resetCaptureState(); }
    // The program goes first, because it still writes the settings while it is destroyed; only
    // then may the globals be reset. The decoder entries are cleared as well, or the next start
    // would add them to its menu again.
    void TearDown() override {
        app.reset();
        resetCaptureState();
        for (DecoderMenuEntry& entry : theDecoderMenu) entry.present = 0;
    }

    void start(const QStringList& files = {}) {
        app = std::make_unique<CScopeApp>();
        // Settings, window placement and chip catalogue are all looked for under this base name,
        // as scope.DAT, scope.INI and scope.cfg in the temporary folder.
        ASSERT_TRUE(app->startUp(dir.file("scope"), "", files));
        auto scripted = std::make_unique<ScriptedPrompt>();
        // Kept as a plain pointer, because the document becomes the owner. The prompt is installed
        // after start-up, so its answers serve only the commands that follow.
        prompt = scripted.get();
        app->document()->setFilePrompt(std::move(scripted));
    }
    CMainFrame& frame() { return *app->frame(); }
    CommandTable& commands() { return frame().commands(); }
    CScopeDoc& doc() { return *app->document(); }
    bool enabled(int id) {
        // States are not kept up to date by themselves; reading the action without this call could
        // return an old one.
        commands().updateStates();
        return commands().action(id)->isEnabled();
    }
    QMenu* menu(const QString& title) {
        // Titles are compared with their ampersand, as in "&File". A title that is not found gives
        // a null pointer.
        for (QAction* action : frame().menuBar()->actions())
            if (action->text() == title) return action->menu();
        return nullptr;
    }
    // The numbered recent files, as the File menu shows them when it opens.
    QList<QAction*> recentEntries() {
        QMenu* file = menu("&File");
        // The entries are put in when the menu is about to open, so the signal is sent by hand.
        emit file->aboutToShow();
        // The number looked for grows with the list: after "&1 " is found, only "&2 " fits. A gap
        // or a wrong order therefore cuts the result short.
        QList<QAction*> entries;
        for (QAction* action : file->actions())
            if (action->text().startsWith(QStringLiteral("&%1 ").arg(entries.size() + 1)))
                entries.append(action);
        return entries;
    }
    void answerOpen(const std::string& path) {
        prompt->answers.push_back(FileChoice{QString::fromStdString(path), 1});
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

    // Remarks follows its option once anything handles it.
    commands().setHandler(cmd::Remarks, CommandOwner::View, [] {});
    // A handler alone is not enough for this command; the option has to be on as well.
    theSettings.remarksEnabled = 1;
    EXPECT_TRUE(enabled(cmd::Remarks));
    theSettings.remarksEnabled = 0;
    EXPECT_FALSE(enabled(cmd::Remarks));

    EXPECT_FALSE(enabled(cmd::ViewSelection));
    // The limits alone do not count. With the same limits, clearing the active flag disables the
    // command again below.
    theViewState.selBegin = 100;
    theViewState.selEnd = 200;
    theViewState.selActive = 1;
    EXPECT_TRUE(enabled(cmd::ViewSelection));
    theViewState.selActive = 0;
    EXPECT_FALSE(enabled(cmd::ViewSelection));
}

TEST_F(MainFrameTest, KeysWorkWhereverTheFocusIs) {
    start();
    frame().activateWindow();
    // Shortcuts are delivered only to an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QTimer& timer = frame().acquisitionTimer().timer();
    QTest::keyClick(frame().view(), Qt::Key_F5);
    EXPECT_TRUE(timer.isActive());
    // The keys go to the view and to the mode bar in turn, so they must work as shortcuts of the
    // window and not of one widget.
    QTest::keyClick(frame().modeBarPanel(), Qt::Key_F2);
    EXPECT_FALSE(timer.isActive()) << "F2 is Stop, as its caption says";
    QTest::keyClick(frame().view(), Qt::Key_F5);
    EXPECT_TRUE(timer.isActive());
    QTest::keyClick(frame().modeBarPanel(), Qt::Key_F4);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(MainFrameTest, NewSaveAndOpenUseTheDialogsFiltersAndFolders) {
    start();
    // A new document already has a full path in the folder, though no such file exists. Its title
    // shows the bare name, while a saved file is shown with its extension.
    EXPECT_EQ(doc().path(), QString::fromStdString(dir.file("NewFile.kta")));
    EXPECT_EQ(frame().windowTitle(), "NewFile - scope");

    theSampleBuffer.setSample(0, 1);
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("run1")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileSave));
    EXPECT_EQ(prompt->filters.back().toStdString(), saveDialogFilter());
    EXPECT_EQ(prompt->folders.back(), QString::fromStdString(dir.path()));
    EXPECT_EQ(readBytes(dir.file("run1.kta")).at(0), 'K');
    EXPECT_EQ(frame().windowTitle(), "run1.kta - scope");

    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("run2")), 2});
    ASSERT_TRUE(commands().execute(cmd::FileSaveAs));
    EXPECT_EQ(prompt->filters.back().toStdString(), saveAsDialogFilter());
    // Filter 2 makes this a raw file: just the samples, here the 1 set above and one 0x80 behind
    // it.
    EXPECT_EQ(readBytes(dir.file("run2.raw")), (std::vector<unsigned char>{1, 0x80}));

    // New clears sample 0, so the 1 found after opening must have come from run1.kta.
    commands().execute(cmd::FileNew);
    EXPECT_EQ(theSampleBuffer.sample(0), kEmptySample);
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("run1.kta")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileOpen));
    EXPECT_EQ(prompt->filters.back().toStdString(), openDialogFilter());
    EXPECT_EQ(theSampleBuffer.sample(0), 1u);
    EXPECT_EQ(theSampleBuffer.length, 2u);
    EXPECT_EQ(doc().lastFolder, dir.path());
    EXPECT_TRUE(enabled(cmd::RecentFile));
    EXPECT_EQ(doc().recentFiles().files().front(), dir.file("run1.kta"));

    // The export takes its format from the filter. Filter 2 is CSV, and the file becomes out.csv
    // although the name given ends in .kta.
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("out.kta")), 2});
    ASSERT_TRUE(commands().execute(cmd::Export));
    EXPECT_EQ(prompt->filters.back().toStdString(), exportDialogFilter());
    EXPECT_EQ(readText(dir.file("out.csv")), "1,");

    // Cancelled dialogs change nothing.
    QString before = doc().path();
    // No answer is queued any more, which the scripted prompt treats as a cancel.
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
    // The message carries the path that failed, while the document keeps the one it had.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file:\n" + dir.file("gone.kta")});
    EXPECT_EQ(doc().path(), before);
}

// A session or dump by name whose content is none is an error, not a capture of its bytes.
TEST_F(MainFrameTest, AnImportNameWithOtherContentKeepsTheCapture) {
    start();
    // A sample and a length that no new capture has, so that any change made by the failed import
    // would show.
    theSampleBuffer.setSample(0, 0x42);
    theSampleBuffer.length = 3;
    const QString before = doc().path();
    for (const char* name : {"junk.sr", "junk.vcd"}) {
        SCOPED_TRACE(name);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the command opens it.
        std::ofstream(dir.file(name)) << "PK\x03\x04 not what the name says";
        ScriptedBoxes boxes;
        answerOpen(dir.file(name));
        commands().execute(cmd::FileOpen);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error read file"});
        EXPECT_EQ(theSampleBuffer.sample(0), 0x42u);
        EXPECT_EQ(theSampleBuffer.length, 3u);
        EXPECT_EQ(doc().path(), before);
    }
}

TEST_F(MainFrameTest, PanesAreSizedToTheirText) {
    start();
    theSampleBuffer.length = 4096;
    // Setting the length directly tells nobody; the pane changes only when it is asked to.
    frame().updateSizePane();
    EXPECT_EQ(frame().sizePane()->text(), " Size=004096 ");
    // The width follows the font in use, so it is computed from the same text and not written as a
    // number.
    EXPECT_EQ(frame().sizePane()->width(),
              frame().sizePane()->fontMetrics().horizontalAdvance(" Size=004096 "));
    theViewState.firstSample = 1234;
    // Still the old value, because the view state was changed without an update of the pane.
    EXPECT_EQ(frame().beginPane()->text(), " Begin=000000 ");
    frame().updateBeginPane();
    EXPECT_EQ(frame().beginPane()->text(), " Begin=001234 ");
}

TEST_F(MainFrameTest, ScopeRunsOneTimerAndShootAndStopEndIt) {
    start();
    QTimer& timer = frame().acquisitionTimer().timer();
    commands().execute(cmd::Scope);
    // A second Scope during a run must not start another timer or begin the run again.
    commands().execute(cmd::Scope);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_EQ(frame().acquisition().acquisitionMode(), 1);
    // Each tick makes one frame of 4096 samples and moves the step on by one, so three ticks give
    // the first step plus 3.
    for (int i = 0; i < 3; ++i) emit timer.timeout({});
    EXPECT_EQ(theSampleBuffer.length, 4096u);
    EXPECT_EQ(frame().acquisition().frameStep(), kFirstFrameStep + 3);

    // A modal dialog pauses the run and resumes it afterwards.
    frame().withAcquisitionPaused([&] {
        QDialog dialog(&frame());
        // Fires once the dialog's own event loop runs and ends it; without it exec would never
        // return.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(frame().acquisition().acquisitionMode(), 0);
        dialog.exec();
    });
    EXPECT_TRUE(timer.isActive());

    commands().execute(cmd::Stop);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(frame().acquisition().acquisitionMode(), 0);
    // A pause resumes only what was running. After Stop it must not start the timer.
    frame().withAcquisitionPaused([] {});
    EXPECT_FALSE(timer.isActive());

    commands().execute(cmd::Scope);
    // Read before the shoot, because how far the run has come decides which step follows.
    int step = frame().acquisition().frameStep();
    commands().execute(cmd::ScopeShoot);
    EXPECT_FALSE(timer.isActive());
    // The step runs up to 99 and then goes on from 50, so 98 is followed by 99 and 99 by 50.
    EXPECT_EQ(frame().acquisition().frameStep(), step == 99 ? 50 : step + 1);
}

TEST_F(MainFrameTest, ModeBarFollowsTheClockAndTheSelection) {
    start();
    CModeBarPanel& panel = *frame().modeBarPanel();
    // A rate that is no entry selects the nearest one. Halfway between two entries the higher one
    // wins: 75 kHz lies between 50 and 100 kHz and shows as 100 kHz.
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
    // The index outside the list is also replaced in the settings, not merely left unselected in
    // the list.
    EXPECT_EQ(static_cast<int>(theSettings.gainIndex), -1);

    // A rate that is no entry, such as a 24 MHz capture's, shows under its nearest entry.
    QLabel* exact = panel.sourceClock();
    // The label uses the largest unit that leaves a whole number: 1500000 Hz is 1500 kHz and not
    // 1.5 MHz, and 1 Hz stays in Hz.
    for (auto [hz, entry, shown] : {std::tuple{24000000u, "20 MHz", "24 MHz"},
                                    {1000000000u, "20 MHz", "1000 MHz"},
                                    {1500000u, "2 MHz", "1500 kHz"},
                                    {1u, "50 kHz", "1 Hz"}}) {
        theSettings.clockHz = hz;
        frame().reloadModeBar();
        EXPECT_EQ(panel.clockList()->currentText(), entry) << hz;
        EXPECT_FALSE(exact->isHidden()) << hz;
        EXPECT_EQ(exact->text(), shown) << hz;
    }
    // Selecting an entry from code does not send this signal, so the user's choice is imitated by
    // sending it. Entry 8 is 50 kHz.
    emit panel.clockList()->activated(8);
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 50000u);
    EXPECT_TRUE(exact->isHidden()) << "an entry is its own rate";
    theSettings.clockHz = 1000000;
    frame().reloadModeBar();
    EXPECT_TRUE(exact->isHidden());

    theSettings.clockHz = 20000000;
    // At 20 MHz a sample lasts 50 ns, so sample 3 is at 150 ns. Limits of -1 mean no selection and
    // leave the span empty.
    theViewState.cursorSample = 3;
    theViewState.selBegin = -1;
    theViewState.selEnd = -1;
    frame().refreshReadouts();
    EXPECT_EQ(panel.posBox()->text(), "150.00 ns");
    EXPECT_EQ(panel.spanReadout()->text(), "");

    // 1000 samples of 50 ns make 50 us. Clicks on the label lead from the time to its inverse,
    // 20000 Hz, then to the number of samples and back to the time.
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

    // Past 2^32 samples (a pointer right of a long capture zoomed out) the time goes on.
    theViewState.cursorSample = (std::int64_t{1} << 32) + 20;
    // 4294967316 samples of 50 ns are 214.75 s. Cut to 32 bits the position would be 20, and the
    // box would show a microsecond.
    frame().refreshReadouts();
    EXPECT_EQ(panel.posBox()->text(), "214.75 s");

    theViewState.cursorSample = 0;
    frame().refreshReadouts();
    // Position zero is shown without a unit.
    EXPECT_EQ(panel.posBox()->text(), "0");
}

TEST_F(MainFrameTest, WindowBarsFolderAndSettingsSurviveARestart) {
    start();
    // The expected place is computed from the screen the test runs on, so it holds for different
    // screen sizes.
    const WindowPlacement first =
        firstStartPlacement(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(frame().geometry(),
              QRect(first.left, first.top, first.right - first.left, first.bottom - first.top));

    // The file stores edges and not sizes: 100 + 700 gives right=800 and 120 + 500 gives
    // bottom=620.
    frame().setGeometry(100, 120, 700, 500);
    frame().modeBar()->hide();
    doc().lastFolder = "/somewhere/caps";
    theSettings.zoom = 64;
    theSettings.gridPoints = 7;
    // The window is closed before the program is destroyed, as when a user quits.
    frame().close();
    app.reset(); // the settings record is written here

    std::string ini = readText(dir.file("scope.INI"));
    EXPECT_NE(ini.find("[Window\\Normal position]\nleft=100\ntop=120\nright=800\nbottom=620\n"),
              std::string::npos);
    EXPECT_NE(ini.find("Path=/somewhere/caps"), std::string::npos);

    // Puts the defaults back in memory, so that the zoom of 64 and the 7 grid points can only come
    // from the stored record.
    setDefaultSettings(theSettings);
    start();
    EXPECT_EQ(std::uint32_t{theSettings.gridPoints}, 7u);
    EXPECT_EQ(std::uint32_t{theSettings.zoom}, 64u);
    EXPECT_EQ(frame().geometry(), QRect(100, 120, 700, 500));
    EXPECT_FALSE(frame().modeBar()->isVisible());
    EXPECT_EQ(doc().lastFolder, "/somewhere/caps");
}

TEST_F(MainFrameTest, EditsWithoutDialogsRunFromTheMenu) {
    start();
    // Keeps the buffer at 1000 samples, the same number the loop below fills.
    theSettings.bufferSize = 1000;
    ASSERT_TRUE(commands().execute(cmd::Fill0));
    // The value is read from the buffer, so the check on Invert holds whatever level Fill 0
    // writes: each sample becomes 255 minus itself.
    const unsigned filled = theSampleBuffer.sample(10);
    ASSERT_TRUE(commands().execute(cmd::Invert));
    EXPECT_EQ(theSampleBuffer.sample(10), 255u - filled);
    theViewState.selBegin = 100;
    theViewState.selEnd = 300;
    theViewState.selActive = 1;
    // Sample i holds i % 200, so sample 100 holds 100, and that has to be the first one once the
    // range from 100 to 300 is cropped.
    for (std::uint32_t i = 0; i < 1000; ++i) theSampleBuffer.setSample(i, i % 200);
    ASSERT_TRUE(commands().execute(cmd::Crop));
    EXPECT_EQ(theSampleBuffer.sample(0), 100u);
    // The old limits no longer mean the same samples after the crop, so the selection must be
    // gone.
    EXPECT_EQ(theViewState.selActive, 0);
    EXPECT_EQ(frame().sizePane()->text(), QString::asprintf(" Size=%06u ", theSampleBuffer.length));
}

TEST_F(MainFrameTest, CommandLineFileIsOpenedAndAFailureEndsStartUp) {
    theSampleBuffer.setSample(0, 42);
    // A raw file has one byte per sample, so these two bytes give a length of 2.
    writeBytes(dir.file("given.raw"), {42, 43});
    start({QString::fromStdString(dir.file("given.raw"))});
    EXPECT_EQ(doc().title(), "given.raw");
    EXPECT_EQ(theSampleBuffer.length, 2u);
    // The first program has to be gone before the second is made, since both use the same globals
    // and settings file.
    app.reset();

    app = std::make_unique<CScopeApp>();
    // Takes the error message, which would otherwise have to be answered by someone.
    ScriptedBoxes boxes;
    EXPECT_FALSE(
        app->startUp(dir.file("scope"), "", {QString::fromStdString(dir.file("none.kta"))}));
}

TEST_F(MainFrameTest, NoFrameSlotRunsOnceItsDestructionBegan) {
    start();
    // The docks report that they were hidden while the window's base class tears it down; by
    // then the frame must no longer listen to them.
    QObject* window = app->frame();
    // The first counter shows that the docks reported at all, the second how many of them the
    // frame still listened to at that moment.
    int reports = 0;
    int stillHeard = 0;
    for (QDockWidget* bar : std::initializer_list<QDockWidget*>{
             frame().modeBar(), frame().decoderBar(), frame().spectrumBar()})
        QObject::connect(bar, &QDockWidget::visibilityChanged, [&, bar] {
            // This runs while the window is being destroyed. Disconnecting returns true only if
            // there was a connection to remove, so it doubles as the question whether the frame
            // still listened.
            ++reports;
            // Only compares receivers: the frame's QObject part is still intact here.
            if (QObject::disconnect(bar, nullptr, window, nullptr)) ++stillHeard;
        });
    app.reset();
    // Without a report the handlers never ran, and the zero expected below would mean nothing.
    ASSERT_GT(reports, 0) << "no dock reported its hiding";
    EXPECT_EQ(stillHeard, 0);
}

TEST_F(MainFrameTest, MessageBoxesAppearOverTheMainWindow) {
    // Takes out the present sink and keeps it, so that the real message boxes can be installed for
    // this test and the old sink put back at its end.
    const BoxSink previous = setBoxSink({});
    installMessageBoxSink();
    QWidget* parent = nullptr;
    std::string text;
    QTimer poll;
    // Start-up blocks inside the modal box, so a timer has to find and close it from the box's own
    // event loop. Parent and text are copied before it closes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            parent = box->parentWidget();
            text = box->text().toStdString();
            box->done(QMessageBox::Ok);
        }
    });
    poll.start(5);
    // The command-line file fails before the window is shown, when no window is active.
    app = std::make_unique<CScopeApp>();
    EXPECT_FALSE(
        app->startUp(dir.file("scope"), "", {QString::fromStdString(dir.file("none.kta"))}));
    // Put back before the fixture cleans up and the next test starts.
    setBoxSink(previous);
    EXPECT_EQ(text, "Error open file:\n" + dir.file("none.kta"));
    // The failed start leaves the program object alive, so its frame can still be compared.
    EXPECT_EQ(parent, app->frame());
}

TEST_F(MainFrameTest, RecentFilesMoveToTheTopAndFilesThatNoLongerOpenLeave) {
    start();
    const std::string a = dir.file("a.raw");
    const std::string b = dir.file("b.raw");
    // One sample against two: the buffer's length tells which of the files was opened.
    writeBytes(a, {1});
    writeBytes(b, {2, 2});
    // The grayed placeholder stands in for an empty list, and only for it.
    QAction* placeholder = commands().action(cmd::RecentFile);
    EXPECT_TRUE(recentEntries().empty());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(placeholder->isEnabled());
    // Opening a again moves it to the front and adds no second entry, so three opens leave two
    // files, a and then b.
    for (const std::string& path : {a, b, a}) {
        answerOpen(path);
        commands().execute(cmd::FileOpen);
    }
    EXPECT_EQ(doc().recentFiles().files(), (std::vector<std::string>{a, b}));

    QList<QAction*> entries = recentEntries();
    EXPECT_FALSE(placeholder->isVisible());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text().toStdString(), "&1 " + a);
    // The second entry is b. Choosing it opens the file and puts it at the top.
    entries[1]->trigger();
    EXPECT_EQ(theSampleBuffer.length, 2u);
    EXPECT_EQ(doc().recentFiles().files(), (std::vector<std::string>{b, a}));

    std::filesystem::remove(b);
    ScriptedBoxes boxes;
    // The first entry now names a deleted file. The failed open reports it and takes it off the
    // list, so a moves up and becomes number 1.
    recentEntries()[0]->trigger();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file:\n" + b});
    entries = recentEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text().toStdString(), "&1 " + a);
}

// With no settings file the clock is 1 MHz, the Clock list's entry; a dump that names no rate
// keeps it.
TEST_F(MainFrameTest, AFirstStartRunsAt1MHz) {
    // Together with the missing settings file this makes a true first start, with nothing carried
    // over from an earlier test.
    setDefaultSettings(theSettings);
    ASSERT_FALSE(std::filesystem::exists(dir.file("scope.DAT")));
    start();
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000u);
    CModeBarPanel& panel = *frame().modeBarPanel();
    EXPECT_EQ(panel.clockList()->currentText(), "1 MHz");
    EXPECT_TRUE(panel.sourceClock()->isHidden());

    // The dump has no $timescale, so it gives no clock. Its one wire is 1 at time 0, which becomes
    // bit 0 of the first sample.
    std::ofstream(dir.file("untimed.vcd")) << "$var wire 1 ! a $end $enddefinitions $end #0 1!\n";
    answerOpen(dir.file("untimed.vcd"));
    commands().execute(cmd::FileOpen);
    EXPECT_EQ(theSampleBuffer.sample(0), 1u);
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 1000000u);
    EXPECT_EQ(panel.clockList()->currentText(), "1 MHz");
}

TEST_F(MainFrameTest, OpeningACaptureMovesTheModeBarToItsClock) {
    start();
    CModeBarPanel& panel = *frame().modeBarPanel();
    // The clock is stored in the saved capture. It is then set to 1 MHz, so the 2 MHz seen after
    // opening must come from the file.
    theSettings.clockHz = 2000000;
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("fast.kta")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileSaveAs));

    theSettings.clockHz = 1000000;
    theViewState.cursorSample = 3;
    frame().reloadModeBar();
    ASSERT_EQ(panel.clockList()->currentText(), "1 MHz");
    ASSERT_EQ(panel.posBox()->text(), "3.00 us");
    answerOpen(dir.file("fast.kta"));
    commands().execute(cmd::FileOpen);
    EXPECT_EQ(panel.clockList()->currentText(), "2 MHz");
    // The cursor stays at sample 3, but at 2 MHz a sample lasts 0.5 us, so the position box has to
    // be recomputed from 3.00 to 1.50 us.
    EXPECT_EQ(panel.posBox()->text(), "1.50 us");
}

// A protocol chosen on one capture decodes the next as its channels are named.
TEST_F(MainFrameTest, OpeningACaptureGivesTheProtocolsPinsTheChannelsNamedAsThem) {
    start();
    theChannelSettings[5].name = "SDA";
    theChannelSettings[6].name = "SCL";
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("bus.kta")), 1});
    ASSERT_TRUE(commands().execute(cmd::FileSaveAs));
    // Forgets the names in memory, so that SDA and SCL can only return with the file.
    resetChannelSettings();
    theProtocolChoice.current = "i2c";
    theProtocolChoice.pins = "SCL=1,SDA=2";
    answerOpen(dir.file("bus.kta"));
    commands().execute(cmd::FileOpen);
    // Channel settings count from 0 and pins from 1: SCL was named at index 6 and becomes pin 7,
    // SDA at 5 becomes 6.
    EXPECT_EQ(theProtocolChoice.pins, "SCL=7,SDA=6");
    // The choice is global, so it is emptied for the tests that follow.
    theProtocolChoice = {};
}

TEST_F(MainFrameTest, EachAcquisitionFrameUpdatesTheSizePane) {
    start();
    QTimer& timer = frame().acquisitionTimer().timer();
    commands().execute(cmd::Scope);
    // Starting the run does not touch the buffer yet; the length changes with the first frame.
    EXPECT_EQ(frame().sizePane()->text(), " Size=524288 ");
    for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
        // A false length goes into the pane before each tick, so the second frame must update it
        // too, although it is as long as the first.
        theSampleBuffer.length = 7;
        frame().updateSizePane();
        emit timer.timeout({});
        EXPECT_EQ(frame().sizePane()->text(), " Size=004096 ") << frameNumber;
    }
}

TEST_F(MainFrameTest, AtZoomFitTheSynthesisersFramesAreShownWhole) {
    start();
    frame().view()->zoomFit();
    ASSERT_GT(theViewState.zoomOut, 0u);
    // A reference into the view, so the checks below see the geometry as it is after each frame.
    const ViewGeometry& g = frame().view()->viewGeometry();
    commands().execute(cmd::Scope);
    emit frame().acquisitionTimer().timer().timeout({});
    ASSERT_EQ(theSampleBuffer.length, 4096u);
    EXPECT_EQ(g.length, 4096);
    EXPECT_TRUE(g.atZoomFit());

    // Scope Shoot too, after a capture of another length.
    commands().execute(cmd::Stop);
    theSampleBuffer.length = 100;
    // The length was set behind the view's back, so the view has to take it in before it can fit
    // 100 samples.
    frame().refreshAll();
    frame().view()->zoomFit();
    commands().execute(cmd::ScopeShoot);
    EXPECT_EQ(g.length, 4096);
    EXPECT_TRUE(g.atZoomFit());
}

TEST_F(MainFrameTest, StartUpAppendsTheDecoderEntriesToTheOptionsMenu) {
    // What the decoding engine declares; entry 2 is not present.
    for (auto [index, text] : {std::pair{0, "Dump"}, {1, "---"}, {3, "Erase"}}) {
        // Each entry needs both its text and the present flag. Entry 2 gets neither and must not
        // show up.
        std::strcpy(theDecoderMenuTexts[index], text);
        theDecoderMenu[static_cast<std::size_t>(index)].present = 1;
    }
    start();
    QList<QAction*> actions = menu("&Options")->actions();
    ASSERT_GE(actions.size(), 4);
    // The decoder entries are appended at the end, so the last three actions are theirs. The
    // numbers are 33000 plus the index in the table: index 3 keeps 33003, although 2 is left out.
    // The text "---" turns into a separator.
    actions = actions.mid(actions.size() - 3);
    EXPECT_EQ(actions[0]->text(), "Dump");
    EXPECT_EQ(actions[0]->data().toInt(), 33000);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[1]->data().toInt(), 33001);
    EXPECT_EQ(actions[2]->text(), "Erase");
    EXPECT_EQ(actions[2]->data().toInt(), 33003);
}

TEST_F(MainFrameTest, StartUpKeepsTheChipIndexWithinTheCatalogue) {
    std::ofstream(dir.file("scope.cfg")) << "GROUP=Serial\nCHIP=MemA,256\nCHIP=MemB,2k\n"
                                         << "CHIP=MemC,128\n";
    // The catalogue has three chips, so 2 is the last valid index and 3 the first that falls back
    // to 0.
    for (auto [stored, kept] : {std::pair{2u, 2u}, {3u, 0u}, {99u, 0u}}) {
        setSettingsPath(dir.file("scope.DAT"));
        theSettings.chipIndex = stored;
        // The record has to be on disk before the start, which loads it and then checks the index
        // against the catalogue.
        ASSERT_EQ(saveSettings(), 0);
        start();
        EXPECT_EQ(theChipCount, 3u);
        EXPECT_EQ(std::uint32_t{theSettings.chipIndex}, kept) << stored;
        // Ends the program before the next pass stores its index, because its end writes the same
        // settings file.
        app.reset();
    }
}

// Every menu item as "caption | prompt | tip | keys", submenus indented, separators as "-".
void dumpMenu(QMenu* menu, const QString& indent, QStringList& lines) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + "-";
        } else if (action->menu()) {
            lines << indent + action->text() + ":";
            // Two more spaces for each level keep the nesting visible in the flat list.
            dumpMenu(action->menu(), indent + "  ", lines);
        } else {
            // The key shown in a caption after the tab is only text. The last field lists the
            // shortcuts the action really has, so the two can be compared.
            lines << indent + action->text() + " | " + action->statusTip() + " | " +
                         action->toolTip() + " | " +
                         QKeySequence::listToString(action->shortcuts());
        }
    }
}

TEST_F(MainFrameTest, MenusToolbarAndKeysShowEveryCommandInItsPlace) {
    start();
    QStringList lines;
    for (QAction* top : frame().menuBar()->actions()) {
        lines << top->text() + ":";
        dumpMenu(top->menu(), "  ", lines);
    }
    QStringList buttons;
    for (QAction* action : frame().toolBar()->actions())
        buttons << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    lines << "toolbar: " + buttons.join(' ');
    QStringList keyed;
    // These are the actions attached to the window itself, which is what makes their keys work
    // without opening a menu.
    for (QAction* action : frame().actions())
        keyed << QString::number(action->data().toInt()) + " " +
                     QKeySequence::listToString(action->shortcuts());
    // Sorted as text, which is also the order of the numbers as all have five digits, so the order
    // of registration does not matter.
    keyed.sort();
    lines << "keys: " + keyed.join(", ");
    // Shift+F1 and Shift+F6 appear only in the line of keys, because no menu item has them. The
    // Recent File placeholder is listed because nothing has been opened yet.
    const char* expected =
        "&File:\n"
        "  &New\tCtrl+N | Create a new document | New | Ctrl+N\n"
        "  &Open...\tCtrl+O | Open an existing document | Open | Ctrl+O\n"
        "  &Save\tCtrl+S | Save the active document | Save | Ctrl+S\n"
        "  Save &As... | Save the active document with a new name | Save As | \n"
        "  -\n"
        "  Open Log | Open Log file | Open Log file | \n"
        "  Save Log | Save Decoder Log | Save Decoder Log | \n"
        "  -\n"
        "  Join file |  | Join file | \n"
        "  Append File |  | Append File | \n"
        "  Import | Import | Import | \n"
        "  Export | Export file | Export | \n"
        "  Export Decoded... | Export the decoded data as CSV or JSON | Export Decoded | \n"
        "  -\n"
        "  &Description | Edit Description | Description | \n"
        "  -\n"
        "  P&rint Setup... | Change the printer and printing options | Print Setup | \n"
        "  Print Pre&view | Display full pages | Print Preview | \n"
        "  &Print...\tCtrl+P | Print the active document | Print | Ctrl+P\n"
        "  -\n"
        "  Recent File | Open this document | Recent File | \n"
        "  -\n"
        "  E&xit | Quit the application; prompts to save documents | Exit | \n"
        "&Edit:\n"
        "  &Undo\tCtrl+Z | Undo the last action | Undo | Ctrl+Z; Alt+Backspace\n"
        "  &Redo\tCtrl+Y | Redo the previously undone action | Redo | Ctrl+Y; Ctrl+Shift+Z\n"
        "  -\n"
        "  Cu&t\tCtrl+X | Cut the selection and put it on the Clipboard | Cut | Ctrl+X; Shift+Del\n"
        "  &Copy\tCtrl+C | Copy the selection and put it on the Clipboard | Copy | Ctrl+C; "
        "Ctrl+Ins\n"
        "  &Paste\tCtrl+V | Insert Clipboard contents | Paste | Ctrl+V; Shift+Ins\n"
        "  Crop | Crop | Crop | \n"
        "  -\n"
        "  Fill:\n"
        "    0 | Fill with 0 | 0 | \n"
        "    Sinus | Sinus | Sinus | \n"
        "    Meander | Fill meander | Fill meander | \n"
        "    Triangle | Fill Triangle | Fill Triangle | \n"
        "    Noise | Fill Noise | Fill Noise | \n"
        "  Filter:\n"
        "    Lo-pass | Lo-pass | Lo-pass | \n"
        "  Invert |  | Invert | \n"
        "  Expand |  | Expand | \n"
        "  Compress |  | Compress | \n"
        "  Resample | Resample | Resample | \n"
        "  -\n"
        "  Remarks | Remark List | Remark List | \n"
        "  Search | Search | Search | \n"
        "  Find Decoded\tCtrl+Shift+F | Find in the decoded data | Find Decoded | Ctrl+Shift+F\n"
        "&View:\n"
        "  &Toolbar | Show or hide the toolbar | Toggle ToolBar | \n"
        "  &Status Bar | Show or hide the status bar | Toggle StatusBar | \n"
        "  Mode Bar |  | Mode Bar | \n"
        "  Spectrum | Spectrum view | Spectrum view | \n"
        "  Logic Lanes | Show each channel in a lane of its own | Logic Lanes | \n"
        "  -\n"
        "  &Zoom:\n"
        "    Min | Zoom min | Zoom min | \n"
        "    100% | Zoom 100% | Zoom 100% | \n"
        "    Max | Zoom max | Zoom max | \n"
        "  Zoom Fit\tF | Show the whole capture | Zoom Fit | F\n"
        "  View Selection | View Selection | View Selection | \n"
        "  Update |  | Update | \n"
        "&Tools:\n"
        "  Scope\tF5 | Scope | Scope | F5\n"
        "  Scope Shoot\tF4 | Scope Shoot | Scope Shoot | F4\n"
        "  Generator\tF6 | Generator | Generator | F6\n"
        "  Frequency | Frequency Measure | Frequency Measure | \n"
        "  Stop\tF2 | Stop | Stop | F2\n"
        "  -\n"
        "  GetRAM (Debug) | Get from RAM | Get from RAM | \n"
        "  PutRAM (Debug) | Put To RAM | Put To RAM | \n"
        "&Options:\n"
        "  &Buffer | Buffer Options | Buffer Options | \n"
        "  Recorder | Recorder Options | Recorder Options | \n"
        "  Generator | Generator Options | Generator Options | \n"
        "  Hardware | Hardware Options | Hardware Options | \n"
        "  View | View Options | View Options | \n"
        "  Colors |  | Colors | \n"
        "&Decoder:\n"
        "  Select Decoder... | Select Decoder | Select Decoder | \n"
        "  Protocol... | Decode any protocol, with its options | Protocol | \n"
        "  Decoder Setup... | Decoder Setup | Decoder Setup | \n"
        "  Name Channels from Pins |  | Name Channels from Pins | \n"
        "  Decoder Options... | Decoder options | Decoder options | \n"
        "  Protocol Options... | The options of the chosen chip's decoders | Protocol Options | \n"
        "  Configuration... | Configuration | Configuration | \n"
        "  -\n"
        "  Decoder Bar |  | Decoder Bar | \n"
        "  Decoded Bar | The decoded data as a table | Decoded Bar | \n"
        "  -\n"
        "  Decode\tF7 | Decode | Decode | F7\n"
        "  Run from point\tF8 | Run from point | Run from point | F8\n"
        "&Help:\n"
        "  &Help | Help | Help | F1\n"
        "  &About ... | Display program information, version number and copyright | About | \n"
        "toolbar: New Open Save As | Cut Copy Paste | Print | Zoom- Zoom+ | Prev. Pulse Next Pulse "
        "| Scope Generator Stop | Logic Lanes\n"
        "keys: 32771 F5, 32772 F6, 32793 F7, 32809 F1, 32852 F8, 34005 F2, 34008 F4, 34105 "
        "Ctrl+Shift+F, 34201 F, 57600 Ctrl+N, "
        "57601 "
        "Ctrl+O, 57603 Ctrl+S, 57607 Ctrl+P, 57634 Ctrl+C; Ctrl+Ins, 57635 Ctrl+X; Shift+Del, "
        "57637 Ctrl+V; Shift+Ins, 57643 Ctrl+Z; Alt+Backspace, 57644 Ctrl+Y; Ctrl+Shift+Z, "
        "57669 Shift+F1, 57681 Shift+F6\n";
    // Joining puts no line end after the last line, so one is added to match the expected text.
    EXPECT_EQ(lines.join('\n').toStdString() + "\n", expected);
}

} // namespace

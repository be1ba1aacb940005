// The windowed program's device source: frames from the demo driver, taken on the source's
// thread and stored on the UI thread, equal what sigrok-cli reads.
#include "acquisition.h"
#include "command_ids.h"
#include "device_acquisition.h"
#include "device_choice.h"
#include "device_setup.h"
#include "device_setup_dialog.h"
#include "hardware_test.h"
#include "measure_text.h"
#include "mode_bar_panel.h"
#include "profile_file.h"
#include "progress_log_window.h"
#include "sample_buffer.h"
#include "scope_view.h"
#include "settings_record.h"
#include "view_state.h"

#include "demo_reference.h"
#include "dialog_driver.h"
#include "started_program.h"
#include "temp_dir.h"

#include <QComboBox>
#include <QLabel>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

const DeviceChoice kDemo{"demo", "", "Demo device", {}};

// The device library takes the frames and sigrok-cli supplies the reference data, so both are
// needed. The error text is dropped because the callers only skip the test.
bool haveDemo() {
    std::string error;
    return haveSigrokCli() && deviceLibrary(error);
}

// Copies the first count samples out of theSampleBuffer, cut to one byte each, the form in which
// demoReference() is compared.
std::vector<std::uint8_t> captured(std::uint32_t count) {
    std::vector<std::uint8_t> samples;
    for (std::uint32_t i = 0; i < count; ++i)
        samples.push_back(static_cast<std::uint8_t>(theSampleBuffer.sample(i)));
    return samples;
}

// The loop needs a timer, but the test asks for each frame itself through produceFrame(), so
// starting and stopping do nothing.
class NoTimer : public AcquisitionTimer {
public:
    void start() override {}
    void stop() override {}
};

class DeviceAcquisitionTest : public FreshCapture {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        // GTEST_SKIP returns from SetUp, so the device is not chosen and the test body does not
        // run. TearDown still runs after a skip.
        if (!haveDemo()) GTEST_SKIP() << "no device module or no sigrok-cli";
        theDeviceChoice = kDemo;
    }
    void TearDown() override {
        // theDeviceChoice is global: left set, it would carry the demo device into whichever test
        // runs next in this process.
        theDeviceChoice = {};
        FreshCapture::TearDown();
    }
};

TEST_F(DeviceAcquisitionTest, TheWindowsSourceStoresDemoFramesOnTheUiThread) {
    NoTimer timer;
    AcquisitionLoop loop(timer);
    DeviceSources sources;
    // The selector holds loop and sources by reference, so both must live as long as the loop can
    // ask for a frame.
    loop.setSourceSelector(
        [&](std::string& error) { return sources.select(loop.synthesizer(), error); });
    int arrived = 0;
    loop.setFrameListener([&arrived](const std::string& error) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++arrived;
    });
    theSettings.bufferSize = 4096;
    for (unsigned channels : {1u, 2u, 4u, 8u}) {
        theSettings.channelCount = channels;
        const int before = arrived;
        // Puts the length back to a value other than 4096, so that the frame stored in the
        // previous round cannot pass for this one's.
        theSampleBuffer.length = kBaseCapacity;
        // A result of 0 only means that the frame was started. Its samples are stored once
        // qWaitFor() below lets this thread handle events, which is why the length is still
        // unchanged on the next line.
        ASSERT_EQ(loop.produceFrame(false), 0);
        EXPECT_EQ(theSampleBuffer.length, kBaseCapacity) << "stored only on arrival";
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived > before; }, 5000));
        EXPECT_EQ(theSampleBuffer.length, 4096u);
        EXPECT_EQ(captured(4096), demoReference(channels, 4096, 1000000)) << channels;
    }
}

// Runs device frames in the whole started program. Unlike DeviceAcquisitionTest it leaves the
// device unset, since one of its tests must begin with the built-in source and pick the device in
// the dialog.
class DeviceFrameTest : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        if (!haveDemo()) GTEST_SKIP() << "no device module or no sigrok-cli";
    }
    void TearDown() override {
        theDeviceChoice = {};
        StartedProgram::TearDown();
    }
};

TEST_F(DeviceFrameTest, ScopeRunsTheChosenDeviceUntilStopAndTheModeBarShowsItsRate) {
    // The device is asked for the capture's own clock, 3 MHz, which its Clock list lacks.
    theDeviceChoice = kDemo;
    theDeviceChoice.rates = {1000000, 2000000, 5000000};
    theSettings.bufferSize = 4096;
    theSettings.clockHz = 3000000;
    CModeBarPanel& panel = *frame().modeBarPanel();
    QLabel* rate = panel.sourceClock();
    // setCurrentIndex() does not emit activated(), the signal of a user's choice, so clockHz stays
    // at 3 MHz while the list shows another entry.
    panel.clockList()->setCurrentIndex(0); // shown only: the frame's rate must bring the list back
    commands().execute(cmd::Scope);
    // Scope starts frame after frame, so the buffer's length is awaited here and not the end of
    // the run, which comes only with Stop.
    ASSERT_TRUE(QTest::qWaitFor([] { return theSampleBuffer.length == 4096; }, 5000));
    EXPECT_TRUE(frame().acquisition().frameUnderWay()) << "the run goes on";
    commands().execute(cmd::Stop);
    EXPECT_FALSE(frame().acquisition().frameUnderWay());
    EXPECT_EQ(captured(4096), demoReference(8, 4096, 3000000));
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 3000000u);
    EXPECT_TRUE(doc().isModified());
    ASSERT_EQ(panel.clockList()->count(), 3);
    EXPECT_EQ(panel.clockList()->itemText(2), "5 MHz");
    // 3 MHz is not among 1, 2 and 5 MHz, so the list rests on 2 MHz and the label beside it has to
    // show the true rate.
    EXPECT_EQ(panel.clockList()->currentText(), "2 MHz");
    EXPECT_FALSE(rate->isHidden());
    EXPECT_EQ(rate->text(), "3 MHz");

    // An entry of the device's list is its rate.
    panel.clockList()->setCurrentIndex(2);
    // Emitted by hand to act as the user's pick, because setCurrentIndex() alone would leave
    // clockHz at 3 MHz.
    emit panel.clockList()->activated(2);
    EXPECT_EQ(std::uint32_t{theSettings.clockHz}, 5000000u);
    EXPECT_TRUE(rate->isHidden());
    commands().execute(cmd::ScopeShoot);
    // A single shot ends by itself, so here the end of the frame can be awaited.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame().acquisition().frameUnderWay(); }, 5000));
    EXPECT_EQ(captured(4096), demoReference(8, 4096, 5000000));
    EXPECT_TRUE(rate->isHidden());

    // Back to the synthesiser: the list holds its nine entries again.
    theDeviceChoice = {};
    // theDeviceChoice was changed directly, behind the panel's back, so the mode bar has to be
    // told to build its list anew.
    frame().reloadModeBar();
    commands().execute(cmd::ScopeShoot);
    // Checked with no wait in between: unlike a device frame, the synthesiser's frame has counted
    // its step by the time execute() returns.
    EXPECT_EQ(frame().acquisition().frameStep(), kFirstFrameStep + 1);
    EXPECT_EQ(panel.clockList()->count(), 9);
    EXPECT_EQ(panel.clockList()->currentText(), "5 MHz");
    EXPECT_TRUE(rate->isHidden());
}

TEST_F(DeviceFrameTest, ALongFrameIsShownWhileItComesAndStopKeepsWhatCame) {
    theDeviceChoice = kDemo;
    // At 1 MHz, 4,000,000 samples last four seconds, which leaves ample time to see a partial
    // frame and stop it.
    theSettings.bufferSize = 4'000'000;
    theSettings.clockHz = 1000000;
    theSettings.channelCount = 8;
    const std::uint32_t before = theSampleBuffer.length;
    commands().execute(cmd::ScopeShoot);
    // The samples come a piece at a time, seconds before the frame's end.
    ASSERT_TRUE(QTest::qWaitFor([before] { return theSampleBuffer.length != before; }, 5000));
    EXPECT_TRUE(frame().acquisition().frameUnderWay());
    const std::uint32_t shown = theSampleBuffer.length;
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, 4'000'000u);
    commands().execute(cmd::Stop);
    QTest::qWait(100); // pieces still on their way are dropped
    EXPECT_FALSE(frame().acquisition().frameUnderWay());
    const std::uint32_t kept = theSampleBuffer.length;
    EXPECT_GE(kept, shown);
    EXPECT_LT(kept, 4'000'000u);
    // How many samples came depends on timing, so the reference is read for exactly that number.
    // This shows that the pieces were joined without gaps or repeats.
    EXPECT_EQ(captured(kept), demoReference(8, kept, 1000000));
}

TEST_F(DeviceFrameTest, AtZoomFitAFrameIsShownWholeWhileItComesAndWhenItEnds) {
    theDeviceChoice = kDemo;
    theSettings.bufferSize = 1'000'000;
    theSettings.clockHz = 1000000;
    const std::int64_t before = theSampleBuffer.length;
    frame().view()->zoomFit();
    // A reference, so g follows the view as the frame grows. The waits below look at g.length and
    // not at the buffer, to be sure that the view itself has taken up the new samples.
    const ViewGeometry& g = frame().view()->viewGeometry();
    commands().execute(cmd::ScopeShoot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.length != before; }, 5000));
    EXPECT_TRUE(frame().acquisition().frameUnderWay());
    // The whole frame lasts one second at 1 MHz, so the first change of length seen must be a
    // partial one.
    EXPECT_LT(g.length, 1'000'000);
    EXPECT_TRUE(g.atZoomFit());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame().acquisition().frameUnderWay(); }, 5000));
    EXPECT_EQ(g.length, 1'000'000);
    EXPECT_TRUE(g.atZoomFit());
    EXPECT_GT(theViewState.zoomOut, 0u);
}

TEST_F(DeviceFrameTest, DeviceSetupListsTheDemoDeviceAndTestsIt) {
    theSettings.clockHz = 1000000;
    // Must be set up before HardwareOptions is executed below, as that command returns only when
    // the dialog has been closed.
    whenModal([](QWidget& dialog) {
        auto* source = dialogControl<QComboBox>(dialog, device_setup_dialog::kSource);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->itemText(0), "Built-in");
        EXPECT_EQ(source->currentIndex(), 0);
        const int demo = source->findText("Demo device (demo): D0 D1 D2 D3 D4 D5 D6 D7");
        // Entry 0 is the built-in source and findText() gives -1 for no match, so only an index
        // above 0 is a found device.
        ASSERT_GT(demo, 0);
        source->setCurrentIndex(demo);

        // The test's own loop runs the events: look in now and then until it is done.
        std::function<void()> look = [&look] {
            CProgressLogWindow* window = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<CProgressLogWindow*>(widget); w && w->isVisible())
                    window = w;
            // The window or its OK button may not be there yet, and the button marks the end of
            // the test. Until both are found, look again in 10 ms.
            if (!window || !dialogButton(*window, "OK")) {
                QTimer::singleShot(10, look);
                return;
            }
            EXPECT_EQ(window->logText(), "Scan : Ok\r\nOpen : Ok\r\nConfigure : Ok\r\n"
                                         "Acquire 1024 samples : Ok\r\n");
            dialogButton(*window, "OK")->click();
        };
        // Queued before the click, because the click runs the test in an event loop of its own.
        // The function refers to itself by reference, so look must stay in scope until its last
        // call, the one that presses OK.
        QTimer::singleShot(0, look);
        dialogControl<QPushButton>(dialog, device_setup_dialog::kTest)->click();
        closeDialog(dialog, DialogClose::Ok);
    });
    commands().execute(cmd::HardwareOptions);
    // The demo device offers 1 Hz to 1 GHz; the Clock list now offers its 1-2-5 rates.
    DeviceChoice demo = kDemo;
    // Nine decades from 1 to 100,000,000 give 27 rates: 1, 2, 5, 10, 20, 50 and so on up to
    // 500,000,000. With the 1 GHz added after the loop that makes the 28 entries counted below.
    // The last step takes decade to 1,000,000,000, which still fits 32 bits.
    for (std::uint32_t decade = 1; decade < 1000000000; decade *= 10)
        demo.rates.insert(demo.rates.end(), {decade, 2 * decade, 5 * decade});
    demo.rates.push_back(1000000000);
    EXPECT_EQ(theDeviceChoice, demo);
    QComboBox* clock = frame().modeBarPanel()->clockList();
    EXPECT_EQ(clock->count(), 28);
    EXPECT_EQ(clock->itemText(27), "1000 MHz");
    EXPECT_EQ(clock->currentText(), "1 MHz");

    // The choice outlives the run in the INI file.
    app->saveIniSettings();
    // Cleared so that the comparison can only succeed with what is read back from the file.
    theDeviceChoice = {};
    readDeviceChoice(ProfileFile(app->profile().path()));
    EXPECT_EQ(theDeviceChoice, demo);
}

TEST(SourceListTest, KeepsAChosenDeviceThatIsNotPluggedIn) {
    const std::vector<DeviceInfo> found{{"demo", "Demo device", "", {"D0", "D1"}, {}}};
    // "Built-in" takes index 0, so the first device found is entry 1.
    const SourceList present = sourceList(found, kDemo);
    EXPECT_EQ(present.entries, (std::vector<std::string>{"Built-in", "Demo device (demo): D0 D1"}));
    EXPECT_EQ(present.selected, 1);

    const DeviceChoice away{"fx2lafw", "1.5", "Saleae Logic", {}};
    const SourceList missing = sourceList(found, away);
    // Built-in, the demo device found, and then the chosen device that was not found, added last.
    // Its choice is kept whole, so accepting the list unchanged does not lose it.
    ASSERT_EQ(missing.entries.size(), 3u);
    EXPECT_EQ(missing.entries[2], "Saleae Logic (fx2lafw): not found");
    EXPECT_EQ(missing.selected, 2);
    EXPECT_EQ(missing.choices[2], away);
    EXPECT_EQ(sourceList({}, {}).entries, std::vector<std::string>{"Built-in"});

    // A choice keeps the rates a capture's clock can hold, ascending, once each.
    const std::vector<DeviceInfo> rated{
        {"demo", "Demo device", "", {"D0"}, {5000, 0, 1000, 5000, 1ull << 32, 4294967295u}}};
    // Of the six rates, 0 is dropped, the second 5000 is merged with the first, and 1ull << 32 is
    // one more than 32 bits can hold. 4294967295 is the largest that fits and stays.
    EXPECT_EQ(sourceList(rated, {}).choices[1].rates,
              (std::vector<std::uint32_t>{1000, 5000, 4294967295u}));
}

TEST(DeviceChoiceTest, RatesInTheIniFileAreReadAsFarAsTheyAreRates) {
    TempDir dir;
    // In the second row x, the empty field, 0, 99999999999 and -3 are dropped one by one without
    // spoiling the rest. The space after 2000 is accepted, and the result is in ascending order
    // though the file is not.
    const std::pair<const char*, std::vector<std::uint32_t>> cases[] = {
        {"1000,2000,5000", {1000, 2000, 5000}},
        {"5000,x,,1000,0,99999999999,-3,2000 ", {1000, 2000, 5000}},
        {"", {}},
    };
    for (const auto& [stored, rates] : cases) {
        SCOPED_TRACE(stored);
        {
            // The inner block ends the writer's life before the file is read again. Each round
            // rewrites the same file, and so replaces the previous row's rates.
            ProfileFile profile(dir.file("scope.INI"));
            profile.setString("Device", "Driver", "demo");
            profile.setString("Device", "Rates", stored);
            ASSERT_TRUE(profile.save());
        }
        readDeviceChoice(ProfileFile(dir.file("scope.INI")));
        EXPECT_EQ(theDeviceChoice.rates, rates);
        // A device without usable rates falls back to the nine entries of the built-in Clock list.
        EXPECT_EQ(clockChoices(theDeviceChoice).size(), rates.empty() ? 9u : rates.size());
    }
    // No fixture clears the global choice after a plain TEST, so it is done here.
    theDeviceChoice = {};
}

// The test's lines, and a stop asked for at the given poll (0: never).
class RecordedLog : public HardwareTestLog {
public:
    explicit RecordedLog(int stopAt = 0) : stopAt_(stopAt) {}
    void appendLine(const std::string& line) override { lines.push_back(line); }
    bool stopRequested() override {
        // Handles events at each poll, because a device's samples reach this thread through its
        // event loop and the test would otherwise wait in vain.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        // The count is raised before it is compared, so the first poll is number 1 and a stopAt of
        // 0 is not met.
        return ++polls_ == stopAt_;
    }
    std::vector<std::string> lines;

private:
    int stopAt_;
    int polls_ = 0;
};

TEST(HardwareTest, BuiltInPassesItsThreeFixedTests) {
    RecordedLog log;
    // An empty choice stands for the built-in source, so this test needs neither a device nor the
    // skipping fixture.
    runHardwareTest({}, log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Test1 : Ok", "Test2 : Ok", "Test3 : Ok"}));
}

TEST_F(DeviceAcquisitionTest, TheTestOfADeviceListsItsStepsUpToAStopOrAFailure) {
    theSettings.clockHz = 1000000;
    RecordedLog passing;
    runHardwareTest(kDemo, passing);
    EXPECT_EQ(passing.lines, (std::vector<std::string>{"Scan : Ok", "Open : Ok", "Configure : Ok",
                                                       "Acquire 1024 samples : Ok"}));
    // Stops at the very first poll. The log then goes straight from Scan to the stopped
    // acquisition, with no lines for Open and Configure.
    RecordedLog stopped(1);
    runHardwareTest(kDemo, stopped);
    EXPECT_EQ(stopped.lines,
              (std::vector<std::string>{"Scan : Ok", "Acquire 1024 samples : Stopped"}));
    RecordedLog away;
    // The driver exists but no device has this connection, so the scan fails and its line is the
    // only one.
    runHardwareTest({"demo", "no-such-connection", "Demo device", {}}, away);
    EXPECT_EQ(away.lines, std::vector<std::string>{"Scan : device not found"});
}

} // namespace

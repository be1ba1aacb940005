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
#include "settings_record.h"

#include "demo_reference.h"
#include "dialog_driver.h"
#include "started_program.h"

#include <QComboBox>
#include <QLabel>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

const DeviceChoice kDemo{"demo", "", "Demo device"};

bool haveDemo() {
    std::string error;
    return haveSigrokCli() && deviceLibrary(error);
}

std::vector<std::uint8_t> captured(std::uint32_t count) {
    std::vector<std::uint8_t> samples;
    for (std::uint32_t i = 0; i < count; ++i)
        samples.push_back(static_cast<std::uint8_t>(theSampleBuffer.sample(i)));
    return samples;
}

class NoTimer : public AcquisitionTimer {
public:
    void start() override {}
    void stop() override {}
};

class DeviceAcquisitionTest : public FreshCapture {
protected:
    void SetUp() override {
        FreshCapture::SetUp();
        if (!haveDemo()) GTEST_SKIP() << "no device module or no sigrok-cli";
        theDeviceChoice = kDemo;
    }
    void TearDown() override {
        theDeviceChoice = {};
        FreshCapture::TearDown();
    }
};

TEST_F(DeviceAcquisitionTest, TheWindowsSourceStoresDemoFramesOnTheUiThread) {
    NoTimer timer;
    AcquisitionLoop loop(timer);
    DeviceSources sources;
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
        theSampleBuffer.length = kMaxSamples;
        ASSERT_EQ(loop.produceFrame(false), 0);
        EXPECT_EQ(theSampleBuffer.length, kMaxSamples) << "stored only on arrival";
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived > before; }, 5000));
        EXPECT_EQ(theSampleBuffer.length, 4096u);
        EXPECT_EQ(captured(4096), demoReference(channels, 4096, 1000000)) << channels;
    }
}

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
    theDeviceChoice = kDemo;
    theSettings.bufferSize = 4096;
    theSettings.clockHz = 2000000;
    QLabel* rate = frame().modeBarPanel()->sourceClock();
    QComboBox* clocks = frame().modeBarPanel()->clockList();
    clocks->setCurrentIndex(0); // shown only: the frame's rate must bring the list back
    ASSERT_NE(clocks->currentIndex(), static_cast<int>(clockIndex()));
    commands().execute(cmd::Scope);
    ASSERT_TRUE(QTest::qWaitFor([] { return theSampleBuffer.length == 4096; }, 5000));
    EXPECT_TRUE(frame().acquisition().frameUnderWay()) << "the run goes on";
    commands().execute(cmd::Stop);
    EXPECT_FALSE(frame().acquisition().frameUnderWay());
    EXPECT_EQ(captured(4096), demoReference(8, 4096, 2000000));
    EXPECT_TRUE(doc().isModified());
    EXPECT_FALSE(rate->isHidden());
    EXPECT_EQ(rate->text(), "2 MHz");
    EXPECT_EQ(clocks->currentIndex(), static_cast<int>(clockIndex()));

    // Back to the synthesiser: its frame comes at once and the rate is hidden.
    theDeviceChoice = {};
    commands().execute(cmd::ScopeShoot);
    EXPECT_EQ(frame().acquisition().frameStep(), kFirstFrameStep + 1);
    EXPECT_TRUE(rate->isHidden());
}

TEST_F(DeviceFrameTest, DeviceSetupListsTheDemoDeviceAndTestsIt) {
    theSettings.clockHz = 1000000;
    whenModal([](QWidget& dialog) {
        auto* source = dialogControl<QComboBox>(dialog, device_setup_dialog::kSource);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->itemText(0), "Built-in");
        EXPECT_EQ(source->currentIndex(), 0);
        const int demo = source->findText("Demo device (demo): D0 D1 D2 D3 D4 D5 D6 D7");
        ASSERT_GT(demo, 0);
        source->setCurrentIndex(demo);

        // The test's own loop runs the events: look in now and then until it is done.
        std::function<void()> look = [&look] {
            CProgressLogWindow* window = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<CProgressLogWindow*>(widget); w && w->isVisible())
                    window = w;
            if (!window || !dialogButton(*window, "OK")) {
                QTimer::singleShot(10, look);
                return;
            }
            EXPECT_EQ(window->logText(), "Scan : Ok\r\nOpen : Ok\r\nConfigure : Ok\r\n"
                                         "Acquire 1024 samples : Ok\r\n");
            dialogButton(*window, "OK")->click();
        };
        QTimer::singleShot(0, look);
        dialogControl<QPushButton>(dialog, device_setup_dialog::kTest)->click();
        closeDialog(dialog, DialogClose::Ok);
    });
    commands().execute(cmd::HardwareOptions);
    EXPECT_EQ(theDeviceChoice, kDemo);

    // The choice outlives the run in the INI file.
    app->saveIniSettings();
    theDeviceChoice = {};
    readDeviceChoice(ProfileFile(app->profile().path()));
    EXPECT_EQ(theDeviceChoice, kDemo);
}

TEST(SourceListTest, KeepsAChosenDeviceThatIsNotPluggedIn) {
    const std::vector<DeviceInfo> found{{"demo", "Demo device", "", {"D0", "D1"}}};
    const SourceList present = sourceList(found, kDemo);
    EXPECT_EQ(present.entries, (std::vector<std::string>{"Built-in", "Demo device (demo): D0 D1"}));
    EXPECT_EQ(present.selected, 1);

    const DeviceChoice away{"fx2lafw", "1.5", "Saleae Logic"};
    const SourceList missing = sourceList(found, away);
    ASSERT_EQ(missing.entries.size(), 3u);
    EXPECT_EQ(missing.entries[2], "Saleae Logic (fx2lafw): not found");
    EXPECT_EQ(missing.selected, 2);
    EXPECT_EQ(missing.choices[2], away);
    EXPECT_EQ(sourceList({}, {}).entries, std::vector<std::string>{"Built-in"});
}

// The test's lines, and a stop asked for at the given poll (0: never).
class RecordedLog : public HardwareTestLog {
public:
    explicit RecordedLog(int stopAt = 0) : stopAt_(stopAt) {}
    void appendLine(const std::string& line) override { lines.push_back(line); }
    bool stopRequested() override {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return ++polls_ == stopAt_;
    }
    std::vector<std::string> lines;

private:
    int stopAt_;
    int polls_ = 0;
};

TEST(HardwareTest, BuiltInPassesItsThreeFixedTests) {
    RecordedLog log;
    runHardwareTest({}, log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Test1 : Ok", "Test2 : Ok", "Test3 : Ok"}));
}

TEST_F(DeviceAcquisitionTest, TheTestOfADeviceListsItsStepsUpToAStopOrAFailure) {
    theSettings.clockHz = 1000000;
    RecordedLog passing;
    runHardwareTest(kDemo, passing);
    EXPECT_EQ(passing.lines, (std::vector<std::string>{"Scan : Ok", "Open : Ok", "Configure : Ok",
                                                       "Acquire 1024 samples : Ok"}));
    RecordedLog stopped(1);
    runHardwareTest(kDemo, stopped);
    EXPECT_EQ(stopped.lines,
              (std::vector<std::string>{"Scan : Ok", "Acquire 1024 samples : Stopped"}));
    RecordedLog away;
    runHardwareTest({"demo", "no-such-connection", "Demo device"}, away);
    EXPECT_EQ(away.lines, std::vector<std::string>{"Scan : device not found"});
}

} // namespace

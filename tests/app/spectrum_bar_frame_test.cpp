// When the main window recomputes the "Spectrum" bar: its toggle (showing and hiding alike),
// Update and every acquisition frame while the bar is shown, nothing while it is hidden.
#include "command_ids.h"
#include "main_frame.h"
#include "scope_app.h"
#include "spectrum.h"
#include "spectrum_bar.h"

#include "started_program.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

class SpectrumBarFrameTest : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
        ASSERT_TRUE(bar().isVisible());
        refreshes = std::make_unique<QSignalSpy>(&bar(), &CSpectrumBar::spectrumRefreshed);
    }
    void TearDown() override {
        refreshes.reset();
        StartedProgram::TearDown();
    }
    CSpectrumBar& bar() { return *frame().spectrumBar(); }
    bool execute(int id) { return frame().commands().execute(id); }
    bool checked() {
        frame().commands().updateStates();
        return frame().commands().action(cmd::ToggleSpectrum)->isChecked();
    }
    void tick() { emit frame().acquisitionTimer().timer().timeout({}); }
    // The plot holds the spectrum of the capture as it is now.
    bool showsCurrentCapture() {
        const std::array<float, kSpectrumBins> expected = captureSpectrum(theSampleBuffer);
        return std::equal(expected.begin(), expected.end(),
                          bar().plot()->spectrum().values.begin());
    }

    std::unique_ptr<QSignalSpy> refreshes;
};

TEST_F(SpectrumBarFrameTest, TheToggleRecomputesOnceWhetherItShowsOrHides) {
    EXPECT_TRUE(checked());
    theSampleBuffer.samples[3] = 0;
    ASSERT_TRUE(execute(cmd::ToggleSpectrum));
    EXPECT_FALSE(bar().isVisible());
    EXPECT_FALSE(checked());
    EXPECT_EQ(refreshes->count(), 1);
    EXPECT_TRUE(showsCurrentCapture());

    theSampleBuffer.samples[4] = 0;
    ASSERT_TRUE(execute(cmd::ToggleSpectrum));
    EXPECT_TRUE(bar().isVisible());
    EXPECT_TRUE(checked());
    EXPECT_EQ(refreshes->count(), 2);
    EXPECT_TRUE(showsCurrentCapture());
}

TEST_F(SpectrumBarFrameTest, FramesAndUpdateRecomputeOnlyWhileTheBarIsShown) {
    ASSERT_TRUE(execute(cmd::Scope));
    tick();
    EXPECT_EQ(refreshes->count(), 1);
    EXPECT_TRUE(showsCurrentCapture()) << "the spectrum of the new frame";
    ASSERT_TRUE(execute(cmd::Update));
    EXPECT_EQ(refreshes->count(), 2);

    ASSERT_TRUE(execute(cmd::ToggleSpectrum));
    ASSERT_EQ(refreshes->count(), 3);
    tick();
    ASSERT_TRUE(execute(cmd::Update));
    EXPECT_EQ(refreshes->count(), 3);
    EXPECT_FALSE(showsCurrentCapture()) << "the hidden bar keeps the spectrum from before";

    // No frame without a running acquisition, so no refresh either; Scope Shoot only repaints
    // the view.
    ASSERT_TRUE(execute(cmd::ToggleSpectrum));
    ASSERT_EQ(refreshes->count(), 4);
    ASSERT_TRUE(execute(cmd::Stop));
    tick();
    ASSERT_TRUE(execute(cmd::ScopeShoot));
    EXPECT_EQ(refreshes->count(), 4);
}

} // namespace

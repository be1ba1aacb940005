/*
 * Checks that undo and redo bring a capture back exactly, whatever kind of edit was made. An edit
 * opens a step on the one global history, through EditScope or begin, include and commit, changes
 * the global capture and closes the step; whole-state snapshots taken before and after are then
 * compared with what undo and redo leave. Further tests cover what a step keeps, the memory
 * budget, the point at which the capture counts as saved, and long steps that work in chunks,
 * report progress and can be stopped.
 */
#include "edit_history.h"

#include "buffer_edits.h"
#include "capture_document.h"
#include "capture_file.h"
#include "capture_state.h"
#include "fresh_capture.h"
#include "sample_summary.h"
#include "scripted_boxes.h"
#include "stopping_progress.h"
#include "temp_dir.h"
#include "waveform_generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
class EditHistoryTest : public FreshCapture {
protected:
    // The base set-up goes first, then the settings that these tests rely on. The fixed budget of
    // 64 MiB keeps the results from depending on the machine's free memory, and the reset drops
    // steps left from earlier work.
    void SetUp() override {
        FreshCapture::SetUp();
        theSettings.remarksEnabled = 1;
        theEditHistory.setBudgetSource([] { return std::uint64_t{64} << 20; });
        theEditHistory.reset();
    }
    // The history outlives the fixture, so its steps and the test's budget source are removed
    // before the base class takes down the rest.
    void TearDown() override {
        theEditHistory.reset();
        theEditHistory.setBudgetSource({});
        FreshCapture::TearDown();
    }
};

// Builds the expected value in a form that compares directly with the optional range that undo and
// redo return.
StoreRange range(std::uint64_t first, std::uint64_t count) {
    return {first, count};
}

// Writes count samples of value from first on, as a paste or a drawing does.
void overwrite(std::uint32_t first, std::uint32_t count, unsigned value) {
    for (std::uint32_t i = first; i < first + count; ++i) theSampleBuffer.setSample(i, value);
}
} // namespace

TEST_F(EditHistoryTest, EveryKindOfStepUndoesAndRedoesByteForByte) {
    TempDir dir;
    const std::string other = dir.file("other.kta");
    // The other file gets its own samples, channel name and description, and these are changed
    // again after the save, so anything join or append takes from it differs from the current
    // capture.
    randomCapture(2, 3000);
    theChannelSettings[2] = {"CLK", 1, 1};
    captureDescription = "from the other file";
    ASSERT_EQ(writeCaptureFile(other, 1), 0);
    resetChannelSettings();
    captureDescription = "bench run";
    randomCapture(1, 20000);
    lastFileHeader.sampleCount = 20000;

    struct Kind {
        const char* name;
        // The positions the change may touch, declared before it runs.
        StoreRange range;
        std::function<void()> change;
        // True for a change that undoes itself when repeated, so the step need not keep the old
        // bytes.
        bool inverse = false;
    };
    const StoreRange all = wholeStore();
    // A remark of five letters declares six positions because of its closing zero. Description and
    // channel edits touch no stored position and declare an empty range, yet must still be undone.
    const Kind kinds[] = {
        {"Remark", {1000, 6}, [] { theSampleBuffer.writeRemark(1000, "added"); }},
        {"Remark", {7, 6}, [] { theSampleBuffer.writeRemark(7, "MARK7"); }},
        {"Paste", {5000, 300}, [] { overwrite(5000, 300, 0x55); }},
        {"Draw",
         {19990, 40},
         [] {
             // The drawing runs past the 20000 samples to 19990 + 40 = 20030, so undo has to
             // restore the length as well as the bytes.
             overwrite(19990, 40, 0xF0);
             theSampleBuffer.length = 20030;
         }},
        {"Lo-pass", all, [] { lowPass(); }},
        {"Invert", {0, editSpan()}, [] { invert(); }, true},
        {"Expand", all, [] { expand(); }},
        {"Compress", all, [] { compress(); }},
        {"Resample", all, [] { resample(3000000); }},
        {"Crop", all,
         [] {
             SampleSelection selection{100, 9000, true};
             crop(selection);
         }},
        {"Join file", all, [&other] { ASSERT_EQ(joinCapture(other), 0); }},
        {"Append File", all, [&other] { ASSERT_EQ(appendCapture(other), 0); }},
        {"Description", {}, [] { captureDescription = "edited"; }},
        {"Channel",
         {},
         [] {
             theChannelSettings[0] = {"DATA", 0, 1};
         }},
        {"Fill Noise", all, [] { fillNoise(); }},
        {"Fill Sinus", all,
         [] {
             fillSinus({100000, 80, 1});
         }},
        {"Fill 0", all, [] { fillZero(); }},
    };

    // Entry i is the state before step i and entry i + 1 the state after it; both loops below rely
    // on this.
    std::vector<CaptureState> states{captureState()};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        if (kind.inverse) {
            // The step closes when this object leaves its block, so the state is compared and
            // stored only after the brace.
            EditScope step(kind.name, kind.range, EditScope::SelfInverse);
            kind.change();
        } else {
            EditScope step(kind.name, kind.range);
            ASSERT_TRUE(step);
            kind.change();
        }
        // Needed for the loops below: a change without effect records no step, and the states and
        // steps would no longer match.
        ASSERT_NE(captureState(), states.back()) << "the change changed nothing";
        states.push_back(captureState());
        EXPECT_EQ(theEditHistory.undoName(), kind.name);
    }
    ASSERT_EQ(theEditHistory.stepCount(), std::size(kinds));

    // Undo runs from the newest step to the oldest, so undoing step i must give the state before
    // it.
    for (std::size_t i = std::size(kinds); i-- > 0;) {
        SCOPED_TRACE(kinds[i].name);
        ASSERT_TRUE(theEditHistory.undo());
        ASSERT_EQ(captureState(), states[i]);
    }
    EXPECT_FALSE(theEditHistory.undo());
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i].name);
        EXPECT_EQ(theEditHistory.redoName(), kinds[i].name);
        ASSERT_TRUE(theEditHistory.redo());
        ASSERT_EQ(captureState(), states[i + 1]);
    }
    EXPECT_FALSE(theEditHistory.redo());
}

TEST_F(EditHistoryTest, AStepKeepsOnlyWhatChanged) {
    randomCapture(3, 20000);
    // What the history holds with no steps, taken off below so that only the cost of the step is
    // measured.
    const std::uint64_t empty = theEditHistory.bytesHeld();
    {
        // Declared over the whole store, changed in three places.
        EditScope step("Paste", wholeStore());
        // Flipping a bit ensures a real change. The first and last changed positions are 4000 and
        // 4009, so the step shrinks from the whole store to these ten positions, including the
        // unchanged ones between.
        theSampleBuffer.setSample(4000, theSampleBuffer.sample(4000) ^ 1);
        theSampleBuffer.setSample(4009, theSampleBuffer.sample(4009) ^ 1);
    }
    const std::uint64_t paste = theEditHistory.bytesHeld() - empty;
    EXPECT_LT(paste, 1000u);
    {
        EditScope step("Invert", {0, editSpan()}, EditScope::SelfInverse);
        invert();
    }
    // An inverse keeps no bytes, only its bookkeeping, which is smaller than the paste's.
    EXPECT_LT(theEditHistory.bytesHeld() - empty - paste, paste);
    // The newest step comes back first and reports its full range, since an inverse touches all of
    // it.
    EXPECT_EQ(theEditHistory.undo(), range(0, editSpan()));
    EXPECT_EQ(theEditHistory.undo(), range(4000, 10));
    EXPECT_EQ(theEditHistory.redo(), range(4000, 10));

    // A dialog that was cancelled changed nothing: no step, and the redo stays.
    { EditScope step("Resample", wholeStore()); }
    // The undone Invert still lies ahead of the redone paste. The count of 2 includes it, as
    // undone steps remain until a new edit replaces them.
    EXPECT_TRUE(theEditHistory.canRedo());
    EXPECT_EQ(theEditHistory.stepCount(), 2u);
}

TEST_F(EditHistoryTest, ADragIsOneStepThatGrows) {
    randomCapture(4, 20000);
    const CaptureState before = captureState();
    ASSERT_EQ(theEditHistory.begin("Draw", {500, 1}), EditHistory::Opened::Recording);
    for (std::uint32_t at : {500u, 520u, 480u, 30000u}) {
        // Has to come before the write: the old bytes can only be kept while they are still there.
        theEditHistory.include({at, 11});
        overwrite(at, 11, 0x10 + at % 7);
    }
    theSampleBuffer.length = 30010;
    theEditHistory.commit();
    const CaptureState after = captureState();
    EXPECT_EQ(theEditHistory.stepCount(), 1u);
    // The step covers everything from the lowest start, 480, to the highest end, 30000 + 11 =
    // 30011, in spite of the gaps and of the order in which the pieces came.
    EXPECT_EQ(theEditHistory.undo(), range(480, 30011 - 480));
    EXPECT_EQ(captureState(), before);
    theEditHistory.redo();
    EXPECT_EQ(captureState(), after);
}

TEST_F(EditHistoryTest, TheCleanPointFollowsUndoRedoAndSave) {
    auto edit = [](std::uint32_t at) {
        EditScope step("Draw", {at, 1});
        theSampleBuffer.setSample(at, theSampleBuffer.sample(at) + 1);
    };
    EXPECT_TRUE(theEditHistory.isClean());
    edit(10);
    EXPECT_FALSE(theEditHistory.isClean());
    theEditHistory.undo();
    EXPECT_TRUE(theEditHistory.isClean());
    theEditHistory.redo();
    EXPECT_FALSE(theEditHistory.isClean());

    // The clean point moves to the state after the first edit, so undoing that edit now makes the
    // capture unsaved.
    theEditHistory.markClean(); // saved after the first edit
    edit(11);
    EXPECT_FALSE(theEditHistory.isClean());
    theEditHistory.undo();
    EXPECT_TRUE(theEditHistory.isClean());
    theEditHistory.undo();
    EXPECT_FALSE(theEditHistory.isClean());

    // A new edit below the saved state makes the saved state unreachable.
    edit(12);
    theEditHistory.undo();
    EXPECT_FALSE(theEditHistory.isClean());
    theEditHistory.redo();
    EXPECT_FALSE(theEditHistory.isClean());

    // An acquired frame is no step: the history goes and the capture is unsaved.
    theEditHistory.markClean();
    // Marked clean just before, so the unsaved state checked next is the work of forget itself. In
    // contrast, reset below leaves an empty history that counts as clean.
    theEditHistory.forget();
    EXPECT_FALSE(theEditHistory.isClean());
    EXPECT_FALSE(theEditHistory.canUndo());
    theEditHistory.reset();
    EXPECT_TRUE(theEditHistory.isClean());
}

TEST(HistoryBudgetTest, LargerOf64MiBAndTwiceTheStoreWithinFreeMemory) {
    constexpr std::uint64_t MiB = 1 << 20;
    constexpr std::uint64_t plenty = std::uint64_t{1} << 40;
    // Twice 2 MiB is only 4 MiB, so the minimum of 64 MiB applies. With 100 MiB the doubled size
    // wins, until free memory is smaller than it.
    EXPECT_EQ(historyBudget(2 * MiB, plenty), 64 * MiB);
    EXPECT_EQ(historyBudget(100 * MiB, plenty), 200 * MiB);
    EXPECT_EQ(historyBudget(100 * MiB, 150 * MiB), 150 * MiB);
    EXPECT_EQ(historyBudget(2 * MiB, 10 * MiB), 10 * MiB);
    // Doubling the largest 64-bit value would wrap round to a number one smaller, so the sum must
    // stop at the maximum instead.
    EXPECT_EQ(historyBudget(~std::uint64_t{0}, ~std::uint64_t{0}), ~std::uint64_t{0});
    EXPECT_GT(availableMemory(), 0u);
}

TEST_F(EditHistoryTest, TheOldestStepsGoFirstToStayInTheBudget) {
    // Ten steps of 2000 positions each cannot all fit in 20000 bytes once their bookkeeping is
    // added.
    theEditHistory.setBudgetSource([] { return std::uint64_t{20000}; });
    randomCapture(5, 20000);
    std::vector<CaptureState> states{captureState()};
    for (std::uint32_t i = 0; i < 10; ++i) {
        EditScope step("Paste", {i * 2000, 2000});
        overwrite(i * 2000, 2000, i);
        states.push_back(captureState());
    }
    EXPECT_LE(theEditHistory.bytesHeld(), 20000u);
    std::size_t undone = 0;
    while (theEditHistory.undo()) ++undone;
    ASSERT_GT(undone, 0u);
    ASSERT_LT(undone, 10u);
    // The newest steps were kept: undoing them all gives the state after the oldest kept.
    EXPECT_EQ(captureState(), states[10 - undone]);
}

TEST_F(EditHistoryTest, AChangeLargerThanTheBudgetAsksFirst) {
    theEditHistory.setBudgetSource([] { return std::uint64_t{10000}; });
    randomCapture(6, 20000);
    {
        // A small step that fits the budget, so that there is a history to keep or to lose in the
        // two answers below.
        EditScope step("Draw", {0, 100});
        overwrite(0, 100, 1);
    }
    ScriptedBoxes boxes;
    boxes.answer(box::IdCancel);
    {
        EditScope step("Fill 0", wholeStore());
        // False means the user declined, so the caller must leave the capture alone.
        EXPECT_FALSE(step);
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kCannotUndo);
    EXPECT_EQ(boxes.shown[0].type, box::OkCancel | box::IconWarning);
    EXPECT_TRUE(theEditHistory.canUndo()) << "declining keeps the history";

    boxes.answer(box::IdOk);
    {
        EditScope step("Fill 0", wholeStore());
        // True only means that the change may go ahead. It cannot be undone, so the history is
        // emptied and the capture counts as unsaved.
        EXPECT_TRUE(step);
        fillZero();
    }
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_FALSE(theEditHistory.canUndo());
    EXPECT_FALSE(theEditHistory.isClean());
}

namespace {
// Records what undo or redo reports, and asks to stop once stopAt positions are done.
struct ProgressLog {
    std::vector<std::uint64_t> done;
    std::vector<std::uint64_t> totals;
    std::uint64_t stopAt = ~std::uint64_t{0};
    WorkProgress progress() {
        // The returned function points back to this log, so the log must stay alive and in place
        // while undo or redo runs. Returning false asks for the stop; the default stopAt is so
        // large that this does not happen.
        return [this](std::uint64_t d, std::uint64_t total) {
            done.push_back(d);
            totals.push_back(total);
            return d < stopAt;
        };
    }
    // The reports must rise strictly, with no value repeated, end exactly at the total and name
    // the same total each time.
    void expectRisesTo(std::uint64_t total) const {
        ASSERT_GT(done.size(), 1u) << "in more than one chunk";
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()) &&
                    std::adjacent_find(done.begin(), done.end()) == done.end());
        EXPECT_EQ(done.back(), total);
        EXPECT_EQ(std::count(totals.begin(), totals.end(), total),
                  static_cast<std::ptrdiff_t>(totals.size()));
    }
};

// A store of n random samples.
void longCapture(std::uint32_t n) {
    // The store must be enlarged before it is filled. A failed ASSERT here leaves only this
    // helper, not the calling test.
    ASSERT_TRUE(theSampleBuffer.setCapacity(n));
    randomCapture(9, n);
}

// A step that changes every sample of the capture, kept as an ordinary step or as a
// self-inverse one.
void changeEverySample(bool inverse) {
    const std::uint32_t n = theSampleBuffer.length;
    std::uint8_t* samples = theSampleBuffer.samples.get();
    if (inverse) {
        EditScope step("Invert", {0, n}, EditScope::SelfInverse);
        // Undoing a self-inverse step repeats the change, so it has to be its own opposite: 0x10
        // becomes 0xEF, and 255 - 0xEF is 0x10 again. No sample maps to itself, because 255 is
        // odd.
        std::transform(samples, samples + n, samples,
                       [](std::uint8_t s) { return static_cast<std::uint8_t>(255 - s); });
    } else {
        EditScope step("Lo-pass", {0, n});
        // A XOR with a value other than zero alters each sample, so trimming the step to what
        // changed cannot shorten it.
        std::transform(samples, samples + n, samples, [](std::uint8_t s) { return s ^ 0x5A; });
    }
}
} // namespace

TEST_F(EditHistoryTest, ALongStepUndoesAndRedoesInChunksReportingItsProgress) {
    for (std::uint32_t n : {0x80000u + 1, 10000000u}) {
        for (bool inverse : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << " samples, inverse " << inverse);
            longCapture(n);
            // Drops the step of the previous round, which belongs to a different capture.
            theEditHistory.reset();
            const CaptureState before = captureState();
            changeEverySample(inverse);
            ASSERT_TRUE(theEditHistory.canUndo());
            const CaptureState after = captureState();
            ASSERT_FALSE(before == after);

            ProgressLog undone;
            const std::optional<StoreRange> range = theEditHistory.undo(undone.progress());
            ASSERT_TRUE(range);
            EXPECT_TRUE(captureState() == before);
            undone.expectRisesTo(range->count);
            EXPECT_GE(range->count, n - 1);

            ProgressLog redone;
            ASSERT_TRUE(theEditHistory.redo(redone.progress()));
            EXPECT_TRUE(captureState() == after);
            // Redo is held to the range that undo reported, as both must cover the same positions.
            redone.expectRisesTo(range->count);
        }
    }
}

// A change that overwrites most of the store (a fill) opens its step saying so: the step takes
// the store's memory as the bytes it keeps and the store gets new memory. A stop part way, undo
// (stopped too) and redo bring every byte back, for the whole store and for a range with
// positions left on either side, and when the trim to what changed keeps most of the range or
// only a small part of it; remark bytes written meanwhile come back too.
TEST_F(EditHistoryTest, AStepOverwritingMostOfTheStoreTakesItsMemoryAndGivesItBack) {
    StoppingProgress window;
    for (std::uint32_t n : {0x80000u + 1, 10000000u}) {
        // For 10000000 samples the second case fills 8750000 from 625000 on, leaving 625000
        // untouched on either side. In the last one 7500000 samples already equal the fill, so
        // only a quarter of the range really changes.
        const struct {
            StoreRange filled;
            std::uint32_t alreadyEmpty; // samples from the start that equal the fill already
        } fills[] = {{{0, n}, 0}, {{n / 16, n - n / 8}, 0}, {{0, n}, n / 3}, {{0, n}, 3 * (n / 4)}};
        for (const auto& c : fills) {
            const StoreRange filled = c.filled;
            const std::uint32_t alreadyEmpty = c.alreadyEmpty;
            SCOPED_TRACE(testing::Message() << n << " samples, fill " << filled.first << " + "
                                            << filled.count << ", empty " << alreadyEmpty);
            longCapture(n);
            std::fill_n(theSampleBuffer.samples.get(), alreadyEmpty, kEmptySample);
            theEditHistory.reset();
            const CaptureState before = captureState();
            // Remembered only to compare addresses later; a different one shows that the store was
            // given new memory.
            const std::uint8_t* memory = theSampleBuffer.samples.get();
            auto fill = [filled] {
                // The third argument names the part whose samples will be overwritten completely,
                // which lets the step take the memory instead of copying it.
                const EditScope step("Fill 0", wholeStore(), filled);
                // Remark bytes are no part of what it overwrites: the step keeps them too.
                theSampleBuffer.writeRemark(filled.first + 3, "filled");
                // The chunk bounds count from the start of the filled range, so filled.first is
                // added to them. A stop gives false, filled is then not called, and closing the
                // step puts the old contents back.
                if (inChunks(filled.count, ChunkOrder::Upward,
                             [filled](std::uint64_t from, std::uint64_t to) {
                                 std::fill(theSampleBuffer.samples.get() + filled.first + from,
                                           theSampleBuffer.samples.get() + filled.first + to,
                                           kEmptySample);
                             }))
                    theEditHistory.filled(filled, kEmptySample);
            };
            if (filled.count > kEditChunk) { // else done before it reports
                window.stopAt(1);
                fill();
                ASSERT_TRUE(captureState() == before) << "stopped";
                EXPECT_FALSE(theEditHistory.canUndo());
            }

            window.stopAt(0);
            fill();
            EXPECT_NE(theSampleBuffer.samples.get(), memory) << "the store has new memory";
            EXPECT_FALSE(storeSummaryPending()) << "the summary took the fill as it was told";
            const CaptureState after = captureState();
            EXPECT_EQ(after.samples[filled.first + filled.count - 1], kEmptySample);
            EXPECT_EQ(after.samples[filled.first + filled.count],
                      before.samples[filled.first + filled.count]);

            ProgressLog stopped;
            // Asks to stop at the first report of one position or more, so undo breaks off early
            // and must restore what it had already exchanged.
            stopped.stopAt = 1;
            EXPECT_FALSE(theEditHistory.undo(stopped.progress()));
            ASSERT_TRUE(captureState() == after) << "undo stopped";
            ASSERT_TRUE(undoRedoUndoRestores(before, after));
        }
    }
}

TEST_F(EditHistoryTest, StoppingALongUndoOrRedoPutsBackWhatWasExchanged) {
    for (bool inverse : {false, true}) {
        SCOPED_TRACE(testing::Message() << "inverse " << inverse);
        longCapture(3000000);
        theEditHistory.reset();
        const CaptureState before = captureState();
        changeEverySample(inverse);
        const CaptureState after = captureState();

        ProgressLog stopped;
        // Half of the 3000000 positions, so by then undo has exchanged a good part and has to
        // exchange it back.
        stopped.stopAt = 1500000;
        EXPECT_FALSE(theEditHistory.undo(stopped.progress()));
        EXPECT_LT(stopped.done.back(), 3000000u) << "stopped half-way";
        EXPECT_TRUE(captureState() == after);
        // A stopped undo leaves the step where it was: still the next to undo, with nothing to
        // redo.
        EXPECT_EQ(theEditHistory.undoName(), inverse ? "Invert" : "Lo-pass");
        EXPECT_FALSE(theEditHistory.canRedo());

        ASSERT_TRUE(theEditHistory.undo());
        EXPECT_TRUE(captureState() == before);
        // The stop point stays the same for the redo; only the log of the undo is removed.
        stopped.done.clear();
        EXPECT_FALSE(theEditHistory.redo(stopped.progress()));
        EXPECT_TRUE(captureState() == before);
        // The same rule in the other direction: after a stopped redo the step still waits to be
        // redone, and as the only step it leaves nothing to undo.
        EXPECT_TRUE(theEditHistory.canRedo());
        EXPECT_FALSE(theEditHistory.canUndo());
    }
}

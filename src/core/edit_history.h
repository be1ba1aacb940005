// Undo and redo of the changes to the capture. A step keeps the other side of what it changed:
// the samples and remark bytes of one range of the store, the length, and the channel records
// and description when they changed. Undo and redo exchange that with the store, so a step
// holds the state before its change while it can be undone and the state after it while it
// can be redone.
//
// A command opens a step over the positions it may touch (EditScope, or begin/include/commit
// for a drag); at commit the step keeps only the part that really changed. A long change
// reports its progress to the open step, a chunk at a time (inChunks); when the user stops it,
// the step's commit puts everything back as the step found it. The history holds
// at most its budget of bytes: the oldest steps go first. A clean point marks the saved state,
// so the document's modified flag follows undo and redo.
#pragma once

#include "sample_buffer.h"
#include "store_area.h"
#include "work_progress.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kCannotUndo = "This change cannot be undone. Continue?";

// Positions first up to first + count of the store (samples and remarks alike).
struct StoreRange {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    bool operator==(const StoreRange&) const = default;
};

// The larger of 64 MiB and twice the store, and never more than the memory left beside it.
std::uint64_t historyBudget(std::uint64_t storeBytes, std::uint64_t availableBytes);

class EditHistory {
public:
    using StoreBytes = std::vector<std::uint8_t, BulkAllocator<std::uint8_t>>;

    enum class Opened { Recording, TooLarge };
    // Opens a step named name over range (cut to the store): its bytes are kept as they are
    // now. TooLarge opens nothing: the range would not fit the budget. While a step is open,
    // a further begin joins it (its range is included). overwritten: positions of range the
    // change sets, each before it reads any of them; when they are most of the store, the step
    // takes the store's sample memory over as its kept bytes instead of copying them, and the
    // store gets new memory holding the samples outside them.
    Opened begin(std::string name, StoreRange range, StoreRange overwritten = {});
    // A change that inverts every sample of range, which undo and redo apply again: no bytes
    // are kept. Opened like begin, after which commit records it.
    void beginInverse(std::string name, StoreRange range);
    // The open step's change has set every position of range to value, its last write there:
    // at commit the summary takes the value instead of reading the range again.
    void filled(StoreRange range, std::uint8_t value);
    // The open step may also change range (a drag that grows). A step grown past the budget
    // cannot be undone: at commit the history is emptied.
    void include(StoreRange range);
    // Ends the open step: keeps what changed, drops the steps that could be redone and, to stay
    // in the budget, the oldest. A step that changed nothing is no step.
    void commit();
    bool recording() const { return open_.has_value(); }

    // The open step's change has done done of total units. The first report opens the progress
    // window (setProgressWindow), which the step keeps until it ends. False once the user asked
    // to stop: the change returns at once and commit rolls the step back. A change without an
    // open step, or one past the budget, cannot be put back and goes on.
    bool report(std::uint64_t done, std::uint64_t total);
    // How a step shows its progress, made for the step of that name; none: it shows nothing.
    void setProgressWindow(std::function<WorkProgress(const std::string& stepName)> open) {
        window_ = std::move(open);
    }

    // A change that could not be recorded: every step goes, and the saved state is out of reach.
    // The store, read, made or acquired anew or changed unrecorded, is summarised here.
    void forget();
    // New or Open: no steps, and the capture as it now is counts as saved.
    void reset();
    // The capture as it now is has been saved.
    void markClean();
    bool isClean() const { return clean_ && *clean_ == done_; }

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Names of the steps undo and redo would take back or again; empty when none.
    std::string undoName() const;
    std::string redoName() const;
    // The range the step restored (count 0 when it kept no samples); nullopt when there was
    // nothing to undo or redo, or when progress asked to stop: the positions exchanged so far
    // are then put back, so the capture is exactly as before and the step stays where it was.
    // progress is told the positions exchanged of the step's range, a chunk at a time.
    std::optional<StoreRange> undo(const WorkProgress& progress = {});
    std::optional<StoreRange> redo(const WorkProgress& progress = {});

    std::size_t stepCount() const { return steps_.size(); }
    std::uint64_t bytesHeld() const { return held_; }
    // Where the budget comes from; none: historyBudget of the store and the system's memory.
    void setBudgetSource(std::function<std::uint64_t()> source) { budget_ = std::move(source); }

private:
    struct Step {
        std::string name;
        StoreRange range;
        bool inverse = false;
        StoreBytes samples; // range.count bytes, empty for an inverse step
        // Set instead of samples: the store's memory as the step took it over, holding the
        // bytes of range at their positions; the rest of it is given back to the system.
        StoreArea heldStore;
        StoreBytes remarks;       // kept only while remarks are on: else no change
        bool remarksKept = false; // can write them
        std::uint64_t length = 0;
        std::optional<std::array<ChannelSettings, kChannelCount>> channels;
        std::optional<std::string> description;
        std::uint64_t bytes() const;
        std::uint8_t* keptSamples();
    };
    struct OpenStep {
        Step step;
        std::uint64_t budget = 0;
        bool unrecordable = false;
        bool stopped = false;
        std::uint32_t capacity = 0;               // the store's when the step opened
        std::optional<std::uint64_t> summaryMark; // an inverse step's, for noteStoreInverted
        struct Fill {
            StoreRange range;
            std::uint8_t value = 0;
            std::uint64_t changes = 0; // storeChangeCount when filled: no change noted since
        };
        std::optional<Fill> fill;
        WorkProgress window;
    };

    std::uint64_t budget() const;
    // Undo, redo and a rollback trade a step's held store memory with the store's, the bytes
    // outside its range copied over, when the sizes match and the range is most of the store;
    // else they exchange the range's bytes.
    static bool movesStore(const Step& step);
    bool exchange(Step& step, const WorkProgress& progress);
    void rollBack(OpenStep& open);
    void dropOldest();

    std::deque<Step> steps_;
    std::size_t done_ = 0;                 // steps_[0, done_) can be undone, the rest redone
    std::optional<std::size_t> clean_ = 0; // done_ at the saved state, if still reachable
    std::uint64_t held_ = 0;
    std::optional<OpenStep> open_;
    std::function<std::uint64_t()> budget_;
    std::function<WorkProgress(const std::string&)> window_;
};

extern EditHistory theEditHistory;

// One command's step on theEditHistory: opens it over range and commits when the scope ends.
// A range that does not fit the budget asks kCannotUndo first; false (change nothing) when
// the user declined, else the change goes ahead unrecorded and the history is emptied.
class EditScope {
public:
    EditScope(std::string name, StoreRange range);
    // A change that sets every position of overwritten (inside range) before it reads any
    // there: see EditHistory::begin.
    EditScope(std::string name, StoreRange range, StoreRange overwritten);
    enum Inverse { SelfInverse };
    EditScope(std::string name, StoreRange range, Inverse);
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

    explicit operator bool() const { return proceed_; }

private:
    bool proceed_ = true;
    bool recording_ = false;
};

// Every position of the store.
StoreRange wholeStore();

// Positions a long change does between two reports of its progress: a few milliseconds' work.
inline constexpr std::uint64_t kEditChunk = 0x80000;
enum class ChunkOrder { Upward, Downward };
// Runs work over [0, total) a chunk [from, to) at a time, from the start or from the end, and
// reports each to theEditHistory; false when the user stopped it (the rest is left undone).
bool inChunks(std::uint64_t total, ChunkOrder order,
              const std::function<void(std::uint64_t from, std::uint64_t to)>& work);
// inChunks's work for a change made a position at a time: each(i) at every position of the
// chunk, upward or downward (32-bit: chunks never pass the capacity).
template <typename Each> auto atEachPosition(Each each) {
    return [each](std::uint64_t from, std::uint64_t to) {
        for (auto i = static_cast<std::uint32_t>(from); i < to; ++i) each(i);
    };
}
template <typename Each> auto atEachPositionDown(Each each) {
    return [each](std::uint64_t from, std::uint64_t to) {
        for (auto i = static_cast<std::uint32_t>(to); i-- > from;) each(i);
    };
}

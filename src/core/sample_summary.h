// A summary of the samples for drawing at any zoom: for blocks of 64 samples and of each
// eighth power of that (512, 4096, ...), the smallest and largest value and, per channel,
// whether it is ever 1 and ever 0. The span of any stretch is then read from at most a few
// dozen blocks and samples, whatever its length. The summary takes 4 bytes per 64 samples
// at its finest level and 8/7 of that over all levels: N / 14 bytes for N samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What a stretch of samples holds. An empty stretch holds nothing: min above max.
struct SampleSpan {
    std::uint8_t min = 0xFF;
    std::uint8_t max = 0;
    std::uint8_t ones = 0;       // bit n set: channel n + 1 is 1 somewhere
    std::uint8_t allOnes = 0xFF; // bit n set: channel n + 1 is 1 everywhere

    bool empty() const { return min > max; }
    // Bit n set: channel n + 1 is 0 somewhere.
    std::uint8_t zeros() const { return empty() ? 0 : static_cast<std::uint8_t>(~allOnes); }
    void add(std::uint8_t value);
    void add(const SampleSpan& other);
    // The span of the same samples, each inverted (255 - v).
    SampleSpan inverted() const;
};

class SampleSummary {
public:
    // Summarises samples[0, count).
    void build(const std::uint8_t* samples, std::uint64_t count);
    // Brings the blocks over samples[from, to) up to date after those samples changed.
    void update(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to);
    // After every sample of [from, to) was inverted: the blocks wholly inside are inverted
    // without reading a sample, the few at its ends summarised again.
    void invert(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to);
    // After every sample of [from, to) was set to value: the same, the inner blocks set to it.
    void fill(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
              std::uint8_t value);
    // The span of samples[from, to), cut to the summarised count; the same samples as built.
    SampleSpan span(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to) const;

    // Searches of samples[from, to) that step over whole blocks the summary shows hold no hit,
    // so a long run costs a few dozen blocks a level; a stretch past the summarised count is
    // read sample by sample. mask selects the bits compared, value their wanted values.
    // The end of the run of value from `from`: the first position that differs, to when none.
    std::uint64_t runEnd(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                         std::uint8_t mask, std::uint8_t value) const;
    // The start of the run of value that ends at to: the smallest b >= from such that every
    // sample of [b, to) has the value.
    std::uint64_t runStart(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                           std::uint8_t mask, std::uint8_t value) const;
    // The first position whose sample has the value, to when none.
    std::uint64_t firstMatch(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                             std::uint8_t mask, std::uint8_t value) const;

    std::uint64_t count() const { return count_; }
    std::size_t bytes() const;

private:
    // The blocks wholly inside [from, to) become inner(their span), the few at its ends are
    // summarised again from the samples.
    template <class Inner>
    void rewrite(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to, Inner inner);
    template <class BlockMayHit, class Hit>
    std::uint64_t findFirst(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                            BlockMayHit blockMayHit, Hit hit) const;
    template <class BlockMayHit, class Hit>
    std::uint64_t findLast(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                           BlockMayHit blockMayHit, Hit hit) const;

    std::uint64_t count_ = 0;
    // levels_[k] holds one span per whole block of 64 << 3k samples.
    std::vector<std::vector<SampleSpan>> levels_;
};

// Changes of theSampleBuffer's samples, noted where every change of the store ends (the undo
// history), so the summary of the store is brought up to date when it is next read.
void noteStoreChange(std::uint64_t first, std::uint64_t count);
// The store was replaced or changed throughout.
void noteStoreReplaced();
// The store's samples moved from the memory at from to theSampleBuffer's, each as it was but
// for the changes noted: what was summarised over from still holds.
void noteStoreMoved(const std::uint8_t* from);
// A mark of the store's summary while it holds every change noted (nothing pending), else none;
// any later note moves it.
std::optional<std::uint64_t> storeSummaryMark();
// Every sample of [first, first + count) was inverted and nothing else changed since mark was
// taken: the summary follows without reading the samples (an inversion of 10^8 samples costs
// no second pass over them). Without a mark, or one that moved, the range is noted changed.
void noteStoreInverted(std::optional<std::uint64_t> mark, std::uint64_t first, std::uint64_t count);
// Every sample of [first, first + count) was set to value, after every other change noted
// within it: the summary takes the value for the blocks inside without reading them (a fill of
// 10^8 samples costs no second pass), and reads now what else was noted outside the range.
void noteStoreFilled(std::uint64_t first, std::uint64_t count, std::uint8_t value);
// The span of theSampleBuffer's samples [from, to), cut to the capacity; reading it first
// summarises what changed since it was last read.
SampleSpan storeSpan(std::int64_t from, std::int64_t to);
// The summary of the store as storeSpan reads it, brought up to date.
const SampleSummary& storeSummary();
// Whether the next read of the store's summary has changes to summarise first.
bool storeSummaryPending();
// How many changes of the store have been noted: while it stays the same, so do the samples.
std::uint64_t storeChangeCount();
// A digest of theSampleBuffer's length and of its samples below it: equal samples give equal
// digests. It is kept per block of 4096 samples through the same notes as the summary, so after
// a change only the changed blocks are read again.
std::uint64_t storeDigest();

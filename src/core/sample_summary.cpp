#include "sample_summary.h"

#include "sample_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {
constexpr unsigned kFirstShift = 6; // 64 samples a block at the finest level
constexpr unsigned kLevelShift = 3; // eight blocks of one level make one of the next

constexpr unsigned blockShift(std::size_t level) {
    return kFirstShift + kLevelShift * static_cast<unsigned>(level);
}

SampleSpan scan(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to) {
    // Separate reductions that the compiler vectorises.
    std::uint8_t lo = 0xFF, hi = 0, ones = 0, all = 0xFF;
    for (std::uint64_t i = from; i < to; ++i) {
        const std::uint8_t v = samples[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ones |= v;
        all &= v;
    }
    return {lo, hi, ones, all};
}
} // namespace

void SampleSpan::add(std::uint8_t value) {
    min = std::min(min, value);
    max = std::max(max, value);
    ones |= value;
    allOnes &= value;
}

void SampleSpan::add(const SampleSpan& other) {
    min = std::min(min, other.min);
    max = std::max(max, other.max);
    ones |= other.ones;
    allOnes &= other.allOnes;
}

SampleSpan SampleSpan::inverted() const {
    return {static_cast<std::uint8_t>(255 - max), static_cast<std::uint8_t>(255 - min),
            static_cast<std::uint8_t>(~allOnes), static_cast<std::uint8_t>(~ones)};
}

void SampleSummary::invert(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to) {
    rewrite(samples, from, to, [](const SampleSpan& span) { return span.inverted(); });
}

void SampleSummary::fill(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                         std::uint8_t value) {
    const SampleSpan filled{value, value, value, value};
    rewrite(samples, from, to, [filled](const SampleSpan&) { return filled; });
}

template <class Inner>
void SampleSummary::rewrite(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to,
                            Inner inner) {
    to = std::min(to, count_);
    if (from >= to) return;
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        std::vector<SampleSpan>& blocks = levels_[level];
        const unsigned shift = blockShift(level);
        // The blocks holding a changed sample; the inner ones hold nothing else.
        const std::uint64_t first = from >> shift;
        const std::uint64_t last = std::min<std::uint64_t>((to - 1) >> shift, blocks.size() - 1);
        if (first > last) break;
        // The inner blocks in one tight pass, then the (at most two) end blocks.
        const std::uint64_t innerFirst = (from + (std::uint64_t{1} << shift) - 1) >> shift;
        const std::uint64_t innerEnd = std::min<std::uint64_t>(to >> shift, last + 1);
        if (innerFirst < innerEnd)
            std::transform(blocks.begin() + static_cast<std::ptrdiff_t>(innerFirst),
                           blocks.begin() + static_cast<std::ptrdiff_t>(innerEnd),
                           blocks.begin() + static_cast<std::ptrdiff_t>(innerFirst), inner);
        for (const std::uint64_t b : {first, last}) {
            if (b >= innerFirst && b < innerEnd) continue;
            if (level == 0) {
                blocks[b] = scan(samples, b << shift, (b + 1) << shift);
                continue;
            }
            // The level below is already up to date.
            const std::vector<SampleSpan>& below = levels_[level - 1];
            SampleSpan span;
            for (std::uint64_t k = b << kLevelShift; k < (b + 1) << kLevelShift; ++k)
                span.add(below[k]);
            blocks[b] = span;
        }
    }
}

void SampleSummary::build(const std::uint8_t* samples, std::uint64_t count) {
    count_ = count;
    levels_.clear();
    for (std::size_t level = 0; (count >> blockShift(level)) > 0; ++level)
        levels_.emplace_back(count >> blockShift(level));
    update(samples, 0, count);
}

void SampleSummary::update(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to) {
    to = std::min(to, count_);
    if (from >= to) return;
    // The blocks of each level that hold a changed sample, from the finest up.
    std::uint64_t first = from >> kFirstShift;
    std::uint64_t last = (to - 1) >> kFirstShift; // inclusive
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        std::vector<SampleSpan>& blocks = levels_[level];
        last = std::min<std::uint64_t>(last, blocks.size() - 1);
        if (first > last) break; // the changed samples lie in no whole block of this level
        for (std::uint64_t b = first; b <= last; ++b) {
            if (level == 0) {
                blocks[b] = scan(samples, b << kFirstShift, (b + 1) << kFirstShift);
            } else {
                const std::vector<SampleSpan>& below = levels_[level - 1];
                SampleSpan s;
                for (std::uint64_t k = b << kLevelShift; k < (b + 1) << kLevelShift; ++k)
                    s.add(below[k]);
                blocks[b] = s;
            }
        }
        first >>= kLevelShift;
        last >>= kLevelShift;
    }
}

SampleSpan SampleSummary::span(const std::uint8_t* samples, std::uint64_t from,
                               std::uint64_t to) const {
    to = std::min(to, count_);
    SampleSpan s;
    std::uint64_t pos = from;
    // Up: single samples, then ever larger blocks, while the position is aligned to the next
    // size and a whole block of it still fits; down: the largest blocks that still fit.
    int level = -1; // -1: single samples
    auto size = [](int l) { return l < 0 ? std::uint64_t{1} : std::uint64_t{1} << blockShift(l); };
    auto take = [&](int l) {
        if (l < 0)
            s.add(samples[pos]);
        else
            s.add(levels_[static_cast<std::size_t>(l)][pos >> blockShift(l)]);
        pos += size(l);
    };
    while (pos < to) {
        const int next = level + 1;
        if (static_cast<std::size_t>(next) < levels_.size() && pos % size(next) == 0 &&
            to - pos >= size(next)) {
            level = next;
            continue;
        }
        if (to - pos < size(level)) break;
        take(level);
    }
    for (; level >= -1; --level)
        while (pos < to && to - pos >= size(level)) take(level);
    return s;
}

namespace {
constexpr std::uint64_t kFirstBlock = std::uint64_t{1} << kFirstShift;

// Every sample of the span has value in the bits of mask.
bool uniform(const SampleSpan& s, std::uint8_t mask, std::uint8_t value) {
    return (s.ones & mask) == value && (s.allOnes & mask) == value;
}

// Some sample of the span may have value in the bits of mask: each wanted 1 is 1 somewhere and
// each wanted 0 is 0 somewhere.
bool mayMatch(const SampleSpan& s, std::uint8_t mask, std::uint8_t value) {
    const auto zeros = static_cast<std::uint8_t>(mask & ~value);
    return (s.ones & value) == value && (s.zeros() & zeros) == zeros;
}
// The largest level from top down whose block may not hold a hit; none when every one may.
template <class MayHit> std::optional<std::size_t> firstQuiet(std::size_t top, MayHit mayHit) {
    for (std::size_t level = top + 1; level-- > 0;)
        if (!mayHit(level)) return level;
    return std::nullopt;
}
} // namespace

// From the largest block that starts at pos down to the finest, the first one that cannot
// hold a hit is skipped; where even the finest may, its samples are read.
template <class BlockMayHit, class Hit>
std::uint64_t SampleSummary::findFirst(const std::uint8_t* samples, std::uint64_t from,
                                       std::uint64_t to, BlockMayHit blockMayHit, Hit hit) const {
    auto blockAt = [this](std::size_t level, std::uint64_t pos) -> const SampleSpan* {
        const std::uint64_t b = pos >> blockShift(level);
        if (level >= levels_.size() || (b << blockShift(level)) != pos ||
            b >= levels_[level].size())
            return nullptr;
        return &levels_[level][b];
    };
    std::uint64_t pos = from;
    while (pos < to) {
        if (!blockAt(0, pos)) {
            if (hit(samples[pos])) return pos;
            ++pos;
            continue;
        }
        std::size_t top = 0;
        while (blockAt(top + 1, pos)) ++top;
        if (const std::optional<std::size_t> level =
                firstQuiet(top, [&](std::size_t l) { return blockMayHit(*blockAt(l, pos)); })) {
            pos += std::uint64_t{1} << blockShift(*level);
            continue;
        }
        for (const std::uint64_t end = std::min(pos + kFirstBlock, to); pos < end; ++pos)
            if (hit(samples[pos])) return pos;
    }
    return to;
}

// The same from to down: the last hit, or to when none.
template <class BlockMayHit, class Hit>
std::uint64_t SampleSummary::findLast(const std::uint8_t* samples, std::uint64_t from,
                                      std::uint64_t to, BlockMayHit blockMayHit, Hit hit) const {
    // The block of a level that ends at pos.
    auto blockBefore = [this](std::size_t level, std::uint64_t pos) -> const SampleSpan* {
        const std::uint64_t b = pos >> blockShift(level);
        if (level >= levels_.size() || b == 0 || (b << blockShift(level)) != pos ||
            b > levels_[level].size())
            return nullptr;
        return &levels_[level][b - 1];
    };
    std::uint64_t pos = to;
    while (pos > from) {
        if (!blockBefore(0, pos)) {
            if (hit(samples[--pos])) return pos;
            continue;
        }
        std::size_t top = 0;
        while (blockBefore(top + 1, pos)) ++top;
        if (const std::optional<std::size_t> level =
                firstQuiet(top, [&](std::size_t l) { return blockMayHit(*blockBefore(l, pos)); })) {
            const std::uint64_t size = std::uint64_t{1} << blockShift(*level);
            pos = pos - from > size ? pos - size : from;
            continue;
        }
        for (const std::uint64_t end = pos - std::min(kFirstBlock, pos - from); pos > end;)
            if (hit(samples[--pos])) return pos;
    }
    return to;
}

std::uint64_t SampleSummary::runEnd(const std::uint8_t* samples, std::uint64_t from,
                                    std::uint64_t to, std::uint8_t mask, std::uint8_t value) const {
    value &= mask;
    return findFirst(
        samples, from, to, [=](const SampleSpan& s) { return !uniform(s, mask, value); },
        [=](std::uint8_t v) { return (v & mask) != value; });
}

std::uint64_t SampleSummary::runStart(const std::uint8_t* samples, std::uint64_t from,
                                      std::uint64_t to, std::uint8_t mask,
                                      std::uint8_t value) const {
    value &= mask;
    const std::uint64_t last = findLast(
        samples, from, to, [=](const SampleSpan& s) { return !uniform(s, mask, value); },
        [=](std::uint8_t v) { return (v & mask) != value; });
    return last == to ? from : last + 1;
}

std::uint64_t SampleSummary::firstMatch(const std::uint8_t* samples, std::uint64_t from,
                                        std::uint64_t to, std::uint8_t mask,
                                        std::uint8_t value) const {
    value &= mask;
    return findFirst(
        samples, from, to, [=](const SampleSpan& s) { return mayMatch(s, mask, value); },
        [=](std::uint8_t v) { return (v & mask) == value; });
}

std::size_t SampleSummary::bytes() const {
    std::size_t n = 0;
    for (const auto& level : levels_) n += level.size() * sizeof(SampleSpan);
    return n;
}

namespace {
// The changes noted since a reader of the store last brought itself up to date: one range
// covering them all, or the whole store.
struct PendingChange {
    std::uint64_t from = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t to = 0;
    bool replaced = true;

    void note(std::uint64_t first, std::uint64_t count) {
        from = std::min(from, first);
        to = std::max(to,
                      first + std::min(count, std::numeric_limits<std::uint64_t>::max() - first));
    }
    bool any() const { return replaced || from < to; }
    void clear() { *this = PendingChange{false}; }
    explicit PendingChange(bool whole = true) : replaced(whole) {}
};

struct StoreSummary {
    SampleSummary summary;
    const std::uint8_t* builtOver = nullptr; // the store's sample area the summary describes
    PendingChange pending;

    bool stale() const {
        return pending.replaced || builtOver != theSampleBuffer.samples.get() ||
               summary.count() != theSampleBuffer.capacity;
    }

    const SampleSummary& current() {
        const SampleBuffer& buffer = theSampleBuffer;
        const std::uint8_t* samples = buffer.samples.get();
        if (stale()) {
            summary.build(samples, samples ? buffer.capacity : 0);
            builtOver = samples;
        } else if (pending.any()) {
            summary.update(samples, pending.from, pending.to);
        }
        pending.clear();
        return summary;
    }
};

constexpr unsigned kDigestShift = 12; // 4096 samples a block

// FNV-1a of samples[from, to), eight at a time, from a start that names the block.
std::uint64_t digestOf(const std::uint8_t* samples, std::uint64_t from, std::uint64_t to) {
    std::uint64_t hash = 0xCBF29CE484222325ull ^ (from * 0x9E3779B97F4A7C15ull);
    std::uint64_t i = from;
    for (std::uint64_t word; i + 8 <= to; i += 8) {
        std::memcpy(&word, samples + i, sizeof word);
        hash = (hash ^ word) * 0x100000001B3ull;
    }
    for (; i < to; ++i) hash = (hash ^ samples[i]) * 0x100000001B3ull;
    return hash;
}

// One digest per whole block of the capacity, brought up to date for the changed blocks only.
struct StoreDigest {
    std::vector<std::uint64_t> blocks;
    const std::uint8_t* builtOver = nullptr;
    PendingChange pending;

    std::uint64_t current() {
        const SampleBuffer& buffer = theSampleBuffer;
        const std::uint8_t* samples = buffer.samples.get();
        if (!samples) return 0;
        const std::uint64_t whole = std::uint64_t{buffer.capacity} >> kDigestShift;
        std::uint64_t first = pending.from >> kDigestShift;
        std::uint64_t last = pending.to == 0 ? 0 : ((pending.to - 1) >> kDigestShift) + 1;
        if (pending.replaced || samples != builtOver || blocks.size() != whole) {
            blocks.resize(whole);
            builtOver = samples;
            first = 0;
            last = whole;
        }
        for (std::uint64_t b = first; b < std::min(last, whole); ++b)
            blocks[b] = digestOf(samples, b << kDigestShift, (b + 1) << kDigestShift);
        pending.clear();
        // The whole blocks below the length, then the samples of the part block, then the length.
        const std::uint64_t length = std::min(buffer.length, buffer.capacity);
        const std::uint64_t full = length >> kDigestShift;
        std::uint64_t digest = length;
        for (std::uint64_t b = 0; b < full; ++b) digest += blocks[b];
        return digest + digestOf(samples, full << kDigestShift, length);
    }
};

StoreSummary theStoreSummary;
StoreDigest theStoreDigest;
std::uint64_t theChangeCount = 0;
} // namespace

void noteStoreChange(std::uint64_t first, std::uint64_t count) {
    if (count == 0) return;
    ++theChangeCount;
    theStoreSummary.pending.note(first, count);
    theStoreDigest.pending.note(first, count);
}

void noteStoreReplaced() {
    ++theChangeCount;
    theStoreSummary.pending.replaced = true;
    theStoreDigest.pending.replaced = true;
}

void noteStoreMoved(const std::uint8_t* from) {
    for (const std::uint8_t** built : {&theStoreSummary.builtOver, &theStoreDigest.builtOver})
        if (*built == from) *built = theSampleBuffer.samples.get();
}

std::optional<std::uint64_t> storeSummaryMark() {
    if (storeSummaryPending()) return std::nullopt;
    return theChangeCount;
}

void noteStoreInverted(std::optional<std::uint64_t> mark, std::uint64_t first,
                       std::uint64_t count) {
    if (!mark || *mark != theChangeCount || storeSummaryPending()) {
        noteStoreChange(first, count);
        return;
    }
    const std::uint64_t end =
        first + std::min(count, std::numeric_limits<std::uint64_t>::max() - first);
    theStoreSummary.summary.invert(theSampleBuffer.samples.get(), first, end);
    // The samples did change: the digest takes them as any change.
    ++theChangeCount;
    theStoreDigest.pending.note(first, count);
}

void noteStoreFilled(std::uint64_t first, std::uint64_t count, std::uint8_t value) {
    StoreSummary& store = theStoreSummary;
    if (count == 0 || store.stale()) {
        noteStoreChange(first, count);
        return;
    }
    const std::uint64_t end =
        first + std::min(count, std::numeric_limits<std::uint64_t>::max() - first);
    const std::uint8_t* samples = theSampleBuffer.samples.get();
    const PendingChange& pending = store.pending;
    store.summary.update(samples, pending.from, std::min(pending.to, first));
    store.summary.update(samples, std::max(pending.from, end), pending.to);
    // Last: its end blocks are summarised from the level below, which is then current.
    store.summary.fill(samples, first, end, value);
    store.pending.clear();
    ++theChangeCount;
    theStoreDigest.pending.note(first, count);
}

SampleSpan storeSpan(std::int64_t from, std::int64_t to) {
    const SampleSummary& summary = theStoreSummary.current();
    if (to <= 0 || from >= to) return {};
    return summary.span(theSampleBuffer.samples.get(),
                        static_cast<std::uint64_t>(std::max<std::int64_t>(from, 0)),
                        static_cast<std::uint64_t>(to));
}

const SampleSummary& storeSummary() {
    return theStoreSummary.current();
}

bool storeSummaryPending() {
    return theStoreSummary.stale() || theStoreSummary.pending.any();
}

std::uint64_t storeChangeCount() {
    return theChangeCount;
}

std::uint64_t storeDigest() {
    return theStoreDigest.current();
}

/*
 * Keeps a count of non-zero bytes for each block of an area and a bitmap of the blocks whose count
 * is not zero. byteChanged and recount go through setCount, which updates both together; next and
 * end search the bitmap and read bytes only in occupied blocks. The area is not stored, so callers
 * pass one that matches the size last given to reset or resize.
 */
#include "remark_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr unsigned kBlockShift = 12;
constexpr std::uint64_t kBlockBytes = std::uint64_t{1} << kBlockShift;

std::uint64_t blocksOf(std::uint64_t bytes) {
    return (bytes + kBlockBytes - 1) >> kBlockShift;
}

// The first non-zero byte of area in [from, end), or end; eight bytes at a time.
std::uint64_t firstSet(const std::uint8_t* area, std::uint64_t from, std::uint64_t end) {
    // This loop stops at the word holding the first non-zero byte; the byte loop below then finds
    // its exact place and also covers a tail of fewer than eight bytes.
    for (std::uint64_t word; from + 8 <= end; from += 8) {
        std::memcpy(&word, area + from, sizeof word);
        if (word != 0) break;
    }
    while (from < end && area[from] == 0) ++from;
    return from;
}
} // namespace

void RemarkIndex::reset(std::uint64_t areaBytes) {
    size_ = areaBytes;
    counts_.assign(blocksOf(areaBytes), 0);
    occupied_.assign((counts_.size() + 63) / 64, 0);
}

void RemarkIndex::resize(std::uint64_t areaBytes) {
    const std::uint64_t blocks = blocksOf(areaBytes);
    counts_.resize(blocks, 0);
    occupied_.resize((blocks + 63) / 64, 0);
    // After shrinking, the last word may still hold bits of dropped blocks. They are cleared so
    // that searches do not land there and later growth starts empty: with 70 blocks, bits 6 to 63
    // go.
    if (blocks % 64) occupied_.back() &= ~(~std::uint64_t{0} << (blocks % 64));
    size_ = areaBytes;
}

void RemarkIndex::setCount(std::uint64_t block, std::uint32_t count) {
    // A full block counts 4096, which fits in 16 bits.
    counts_[block] = static_cast<std::uint16_t>(count);
    const std::uint64_t bit = std::uint64_t{1} << (block % 64);
    if (count)
        occupied_[block / 64] |= bit;
    else
        occupied_[block / 64] &= ~bit;
}

void RemarkIndex::byteChanged(std::uint64_t pos, unsigned before, unsigned after) {
    // Only a change between zero and non-zero moves the count; 65 becoming 66 does not.
    if (pos >= size_ || (before == 0) == (after == 0)) return;
    const std::uint64_t block = pos >> kBlockShift;
    setCount(block, after ? counts_[block] + 1u : counts_[block] - 1u);
}

void RemarkIndex::recount(const std::uint8_t* area, std::uint64_t first, std::uint64_t count) {
    // Capping count first keeps a huge value from wrapping the sum when first lies inside the
    // area.
    const std::uint64_t end = std::min(size_, first + std::min(count, size_));
    if (first >= end) return;
    // Blocks are counted whole, even where only part was written: ten bytes from 4090 recount
    // blocks 0 and 1.
    for (std::uint64_t block = first >> kBlockShift; block << kBlockShift < end; ++block) {
        const std::uint64_t from = block << kBlockShift;
        const std::uint64_t to = std::min(from + kBlockBytes, size_);
        setCount(block, static_cast<std::uint32_t>(std::count_if(
                            area + from, area + to, [](std::uint8_t b) { return b; })));
    }
}

std::uint64_t RemarkIndex::next(const std::uint8_t* area, std::uint64_t from,
                                std::uint64_t end) const {
    const std::uint64_t stop = std::min(end, size_);
    while (from < stop) {
        // The block holding from, then the next block that holds anything.
        std::uint64_t block = from >> kBlockShift;
        if (counts_[block]) {
            const std::uint64_t limit = std::min((block + 1) << kBlockShift, stop);
            const std::uint64_t found = firstSet(area, from, limit);
            if (found < limit) return found;
        }
        ++block;
        std::uint64_t word = block / 64;
        if (word >= occupied_.size()) break;
        // Bits below the block are masked off so that the search cannot move backwards.
        std::uint64_t bits = occupied_[word] & (~std::uint64_t{0} << (block % 64));
        while (bits == 0 && ++word < occupied_.size()) bits = occupied_[word];
        if (bits == 0) break;
        // The block found may start at or past stop, which ends the loop.
        from = (word * 64 + static_cast<std::uint64_t>(std::countr_zero(bits))) << kBlockShift;
    }
    return end;
}

std::uint64_t RemarkIndex::end(const std::uint8_t* area, std::uint64_t limit) const {
    limit = std::min(limit, size_);
    if (limit == 0) return 0;
    // Occupied blocks from the one holding limit - 1 down, each read from its top.
    const std::uint64_t top = (limit - 1) >> kBlockShift;
    for (std::uint64_t word = top / 64 + 1; word-- > 0;) {
        std::uint64_t bits = occupied_[word];
        // Drops the blocks above top: for top 70, a shift by 57 leaves bits 0 to 6.
        if (word == top / 64) bits &= ~std::uint64_t{0} >> (63 - top % 64);
        while (bits != 0) {
            const unsigned high = 63 - static_cast<unsigned>(std::countl_zero(bits));
            bits &= ~(std::uint64_t{1} << high);
            const std::uint64_t from = (word * 64 + high) << kBlockShift;
            // An occupied block may hold its non-zero bytes only at or above limit; the search
            // then goes on to the next lower one.
            for (std::uint64_t i = std::min(from + kBlockBytes, limit); i-- > from;)
                if (area[i]) return i + 1;
        }
    }
    return 0;
}

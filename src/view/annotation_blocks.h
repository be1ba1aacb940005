// A summary of one annotation row per block of its annotations in start order, made when the
// rows are listed: for blocks of 32 annotations and of each eighth power of that (256, 2048,
// ...), how far their boxes can reach and whether they join into one stretch of one colour.
// A repaint then takes a column crowded with annotations, or many such, in one look at a block
// instead of a visit to each annotation.
#pragma once

#include "annotation_store.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

struct AnnotationBlock {
    static constexpr std::uint32_t kMixed = std::numeric_limits<std::uint32_t>::max();

    std::uint64_t lastStart = 0; // the start of its last annotation
    std::uint64_t end = 0;       // the largest end
    // The most samples from one of its annotations' start to the next's.
    std::uint64_t widestStep = 0;
    std::uint64_t longest = 0;              // the longest of its annotations
    std::uint32_t annotationClass = kMixed; // of all its annotations, or kMixed
};

class AnnotationBlocks {
public:
    AnnotationBlocks() = default;
    // The blocks of a row, given by its indices in all in start order.
    AnnotationBlocks(std::span<const Annotation> all, std::span<const std::uint32_t> row);

    // The annotations of a block of level.
    static constexpr std::size_t size(std::size_t level) { return std::size_t{32} << (3 * level); }
    std::size_t levels() const { return levels_.size(); }
    // The block of level that starts at position k of the row and ends by position end; null
    // when k starts none there.
    const AnnotationBlock* at(std::size_t level, std::size_t k, std::size_t end) const {
        if (level >= levels_.size() || k % size(level) != 0 || k + size(level) > end)
            return nullptr;
        const std::size_t b = k / size(level);
        return b < levels_[level].size() ? &levels_[level][b] : nullptr;
    }

private:
    std::vector<std::vector<AnnotationBlock>> levels_; // levels_[l]: one per whole block
};

/*
 * Summarises a row bottom up: level 0 scans the annotations 32 at a time, and each higher level
 * merges eight finished blocks of the level below, so the levels have to be built in ascending
 * order. Only whole blocks are made; annotations left over at the row's end have no block at that
 * level.
 */
#include "annotation_blocks.h"

#include <algorithm>

AnnotationBlocks::AnnotationBlocks(std::span<const Annotation> all,
                                   std::span<const std::uint32_t> row) {
    auto startOf = [&](std::size_t k) { return all[row[k]].start; };
    // A row of 300 gets 9 blocks at level 0 and 1 at level 1, then stops, as 300 / 2048 is 0.
    for (std::size_t level = 0; row.size() / size(level) > 0; ++level) {
        std::vector<AnnotationBlock>& blocks = levels_.emplace_back(row.size() / size(level));
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            AnnotationBlock& block = blocks[b];
            const std::size_t first = b * size(level);
            if (level == 0) {
                block.annotationClass = all[row[first]].annotationClass;
                for (std::size_t k = first; k < first + size(0); ++k) {
                    const Annotation& a = all[row[k]];
                    block.end = std::max(block.end, a.end);
                    // An end before the start counts as length 0 instead of wrapping round.
                    block.longest = std::max(block.longest, a.end - std::min(a.start, a.end));
                    if (k > first)
                        block.widestStep = std::max(block.widestStep, a.start - startOf(k - 1));
                    if (a.annotationClass != block.annotationClass)
                        block.annotationClass = AnnotationBlock::kMixed;
                }
                block.lastStart = startOf(first + size(0) - 1);
                continue;
            }
            // Eight blocks of the level below, and the steps between them.
            const std::span<const AnnotationBlock> parts(&levels_[level - 1][b * 8], 8);
            block = parts[0];
            for (std::size_t i = 1; i < parts.size(); ++i) {
                const AnnotationBlock& part = parts[i];
                // block.lastStart still belongs to the part before, so this is the step across the
                // seam, which neither part has counted.
                const std::uint64_t step = startOf(first + i * size(level - 1)) - block.lastStart;
                block.widestStep = std::max({block.widestStep, part.widestStep, step});
                block.end = std::max(block.end, part.end);
                block.longest = std::max(block.longest, part.longest);
                // Once mixed, a block stays so, whatever class later parts have.
                if (part.annotationClass != block.annotationClass)
                    block.annotationClass = AnnotationBlock::kMixed;
                block.lastStart = part.lastStart;
            }
        }
    }
}

// Where the remark area holds anything: a count of its non-zero bytes per block of 4096
// positions and a bit per block that holds one, so the next remark from a position is found by
// skipping empty stretches 64 blocks at a time instead of reading every byte. SampleBuffer
// keeps it current wherever the area is written.
#pragma once

#include <cstdint>
#include <vector>

class RemarkIndex {
public:
    // An area of areaBytes bytes, all zero.
    void reset(std::uint64_t areaBytes);
    // The area now has areaBytes bytes: the counts of the blocks both sizes hold are kept,
    // blocks past them are empty; the caller recounts what it changed in the kept blocks.
    void resize(std::uint64_t areaBytes);
    // The byte at pos changed from before to after.
    void byteChanged(std::uint64_t pos, unsigned before, unsigned after);
    // Bytes [first, first + count) of area were written otherwise: their blocks are counted
    // again.
    void recount(const std::uint8_t* area, std::uint64_t first, std::uint64_t count);

    // The first non-zero byte of area in [from, end), cut to the area; end when none.
    std::uint64_t next(const std::uint8_t* area, std::uint64_t from, std::uint64_t end) const;
    // One past the last non-zero byte of area below limit; 0 when there is none.
    std::uint64_t end(const std::uint8_t* area, std::uint64_t limit) const;

private:
    void setCount(std::uint64_t block, std::uint32_t count);

    std::uint64_t size_ = 0;
    std::vector<std::uint16_t> counts_;   // non-zero bytes per block
    std::vector<std::uint64_t> occupied_; // bit b % 64 of word b / 64: block b holds one
};

// The log's listing of a decode, built from the engine's annotations and binary blocks: one
// line per byte the stack's last decoder reports, in the forms the "View Data" boxes choose, with
// the header, the memory dump and the debug listing the options ask for.
#pragma once

#include "decoding_engine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The byte an annotation carries: its class is a byte class and its texts show one
// (`shownByte`).
std::optional<std::uint8_t> annotationByte(const AnnotationStore& store,
                                           const Annotation& annotation);

// A byte in each chosen form, in the order Hex "3F", Dec "063", Bin "00111111", ASCII "'?'"
// ("'.'" when not printable), separated by one blank.
struct ByteForms {
    bool hex = true;
    bool dec = false;
    bool bin = false;
    bool ascii = false;
};
std::string byteValues(std::uint8_t byte, const ByteForms& forms);

// The memory an EEPROM or flash stack shows: bytes by address, from the last decoder's
// transfers that name their start address and list their bytes ("... (addr 0x000100,
// 4 bytes): 01 02 03 04", "... (addr=0010, 2 bytes): 3F 40"). Later transfers overwrite
// earlier ones.
std::map<std::uint64_t, std::uint8_t> reconstructedMemory(const AnnotationStore& annotations,
                                                          unsigned lastDecoder);

// The memory a word-addressed EEPROM stack shows in its last decoder's binary blocks: an
// "address" block (a word address, most significant byte first) followed directly, end to
// start, by "data" blocks, the words from that address on (a read gives several, a write one).
// A word is a data block's bytes as the listing takes them, so byte address = word address *
// word bytes + i. Data not directly after its address (a write of all words) is not placed.
std::map<std::uint64_t, std::uint8_t> blockMemory(const std::vector<DecodeBinary>& blocks,
                                                  const DecoderStack& stack);

// 16 bytes a line as "ADDRESS: bytes" with a six-digit hex address; lines without any known
// byte are left out, unknown bytes in a shown line are "--".
std::string memoryDump(const std::map<std::uint64_t, std::uint8_t>& memory);

struct ListingOptions {
    ByteForms forms;
    bool header = false;
    bool dump = false;
    bool debug = false;
};

// What the header names.
struct ListingSubject {
    std::string chip;
    std::string stack;
    std::uint64_t sampleCount = 0;
    std::string clock; // "1 MHz"
};

// "N errors, M warnings" over the annotations of error and warning classes; empty when there
// are none.
std::string problemTotals(const AnnotationStore& annotations);

// The whole listing, lines ended by "\n":
// - with header, first "CHIP: STACK, N samples at CLOCK";
// - one line "SAMPLE CLASS VALUES" per byte of the last decoder, in sample order: the bytes of
//   its annotations, or when none carries a byte, those of its binary blocks whose class name
//   contains "data" or "address" (SAMPLE the block's first), a data block longer than the
//   decoder's `wordsize` option (bits) cut to its last bytes; when neither gives a byte, one
//   line "SAMPLE CLASS TEXT" (the longest text) per annotation of the last decoder;
// - among them, "SAMPLE CLASS TEXT" for every annotation of an error or warning class of any
//   decoder;
// - with debug, every annotation of every decoder as "START-END DECODER CLASS: TEXT" in place
//   of those lines;
// - with dump, a blank line and the memory dump, when the stack reconstructs any memory (from
//   the transfer texts and the binary blocks);
// - last, the problem totals, when there are any.
std::string decodeListing(const DecodeResult& result, const DecoderStack& stack,
                          const ListingSubject& subject, const ListingOptions& options);

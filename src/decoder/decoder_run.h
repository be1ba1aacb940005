// A decode of the capture with the chosen chip's stack: the pins it reads, the request built
// from the capture, the pin table and the clock, and the listing the log receives.
#pragma once

#include "decode_listing.h"
#include "decoding_engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The annotations of the last decode that succeeded, for the views that show them; null before
// the first. A decode replaces them, so a reader keeps its own reference while it reads.
extern std::shared_ptr<const AnnotationStore> theDecodedAnnotations;

// The chosen chip's name and `param`, empty without a chosen chip.
std::string chosenChipName();
std::string chosenChipStack();

// Declares the channels of a stack's first decoder as the decoder pins, at most eight. When
// the names are those the table already holds, their channels stay; otherwise pin i gets
// channel i, as a capture of the bus usually has its lines in the decoder's order.
void declareDecoderPins(const std::vector<DecoderChannel>& channels);

// Loads the engine and declares the pins of the stack `param` names, giving the first
// decoder's channels; false with the reason in error.
bool declareStackPins(const std::string& param, std::vector<DecoderChannel>& channels,
                      std::string& error);

// The decoder options as the listing uses them.
ListingOptions currentListingOptions();

// A decode of the capture with the stack `param` from sample `from` to its end, at the
// capture's clock, with the pins' channels, keeping the annotations `keep` names; declares the
// stack's pins first.
struct CaptureDecode {
    bool ok = false;
    std::string error; // the engine's or the stack's, when !ok
    DecoderStack stack;
    std::uint64_t sampleCount = 0; // decoded
    DecodeResult result;
};
CaptureDecode decodeCapture(const std::string& param, std::uint64_t from,
                            const AnnotationSelection& keep, const DecodeProgress& progress);

struct DecoderRun {
    bool ok = false;
    std::string error;           // the engine's or the stack's, when !ok
    std::string listing;         // when ok
    std::string problems;        // "N errors, M warnings", empty without any
    bool nothingDecoded = false; // not one annotation or binary block, when ok
};

// decodeCapture for the log: the listing of a chip's stack, keeping at least what it lists
// (the last decoder's annotations and the errors and warnings, all with Debug Mode). Its
// annotations become theDecodedAnnotations.
DecoderRun runDecoder(const std::string& chip, const std::string& param, std::uint64_t from,
                      const ListingOptions& options, const DecodeProgress& progress,
                      AnnotationSelection keep = {});

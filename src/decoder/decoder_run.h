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
// the names are those the table already holds, their channels stay; otherwise each pin gets
// the first channel in use and on that is named as it (its id or name, in any case, as the
// whole name or one of its words), else pin i channel i, as a capture of the bus usually has
// its lines in the decoder's order.
void declareDecoderPins(const std::vector<DecoderChannel>& channels);

// Loads the engine and declares the pins of the stack `param` names, giving the first
// decoder's channels; false with the reason in error.
bool declareStackPins(const std::string& param, std::vector<DecoderChannel>& channels,
                      std::string& error);

// The decoder options as the listing uses them.
ListingOptions currentListingOptions();

// A decode made ready on the thread that owns the settings, the pins and the store, to run on
// any thread: it holds copies of all it reads but the samples, which must not change until it
// has run.
struct PreparedDecode {
    std::string error; // why it cannot run; empty when it can
    DecodingEngine* engine = nullptr;
    DecodeRequest request;
};

// A decode of the capture with the stack `param` from sample `from` to its end, at the
// capture's clock, with the pins' channels, keeping the annotations `keep` names; declares the
// stack's pins first.
PreparedDecode prepareDecode(const std::string& param, std::uint64_t from,
                             const AnnotationSelection& keep);

struct CaptureDecode {
    bool ok = false;
    bool stopped = false; // the progress asked it to stop; then !ok and nothing is kept
    std::string error;    // the engine's or the stack's, when !ok and not stopped
    DecoderStack stack;
    std::uint64_t sampleCount = 0; // decoded
    DecodeResult result;
};
CaptureDecode runPreparedDecode(const PreparedDecode& prepared, const DecodeProgress& progress);

// prepareDecode and runPreparedDecode at once.
CaptureDecode decodeCapture(const std::string& param, std::uint64_t from,
                            const AnnotationSelection& keep, const DecodeProgress& progress);

// A listing made ready as a decode is, with the header's subject and the options copied.
struct PreparedListing {
    PreparedDecode decode;
    ListingSubject subject;
    ListingOptions options;
};

// The listing of a chip's stack, keeping at least what it lists (the last decoder's
// annotations and the errors and warnings, all with Debug Mode).
PreparedListing prepareListing(const std::string& chip, const std::string& param,
                               std::uint64_t from, const ListingOptions& options,
                               AnnotationSelection keep = {});

struct DecoderRun {
    bool ok = false;
    bool stopped = false;        // the progress asked it to stop; then !ok and nothing is kept
    std::string error;           // the engine's or the stack's, when !ok and not stopped
    std::string listing;         // when ok
    std::string problems;        // "N errors, M warnings", empty without any
    bool nothingDecoded = false; // not one annotation or binary block, when ok
    std::shared_ptr<const AnnotationStore> annotations; // when ok
};
DecoderRun runPreparedListing(const PreparedListing& prepared, const DecodeProgress& progress);

// prepareListing and runPreparedListing at once; the annotations become theDecodedAnnotations.
DecoderRun runDecoder(const std::string& chip, const std::string& param, std::uint64_t from,
                      const ListingOptions& options, const DecodeProgress& progress,
                      AnnotationSelection keep = {});

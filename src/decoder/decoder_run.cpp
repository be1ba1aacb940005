/*
 * Takes a decode from a stack text to a finished listing in two phases. The prepare functions read
 * the settings, the pin table and the sample buffer, and declare the pins before they build the
 * request from them. The run functions work from the prepared structure and pass it to the engine.
 * A listing wraps a decode in both phases, and a failure in either travels on as error text. Of
 * the functions here, runDecoder alone writes theDecodedAnnotations.
 */
#include "decoder_run.h"

#include "chip_catalogue.h"
#include "decoder_options.h"
#include "decoder_pins.h"
#include "measure_text.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

std::shared_ptr<const AnnotationStore> theDecodedAnnotations;

std::string chosenChipName() {
    if (theSettings.chipIndex >= theChipCount) return {};
    const ChipEntry& chip = theChips[theSettings.chipIndex];
    // strnlen keeps the read inside the field when the name fills it without a terminator.
    return std::string(chip.name, strnlen(chip.name, sizeof chip.name));
}

std::string chosenChipStack() {
    if (theSettings.chipIndex >= theChipCount) return {};
    const ChipEntry& chip = theChips[theSettings.chipIndex];
    return std::string(chip.param, strnlen(chip.param, sizeof chip.param));
}

void declareDecoderPins(const std::vector<DecoderChannel>& channels) {
    const std::size_t count = std::min<std::size_t>(channels.size(), kDecoderPinCount);
    // Just the names are compared, so a different stack whose signals have the same names keeps
    // the channels already picked.
    bool same = decoderPinCount() == count;
    for (std::size_t i = 0; same && i < count; ++i)
        same = channels[i].name == theDecoderPins[i].name;
    if (same) return;
    // Clearing the whole table also removes old pins past the new count: going from four pins to
    // two leaves the third name empty, which ends the list there.
    theDecoderPins = {};
    for (std::size_t i = 0; i < count; ++i) {
        DecoderPin& pin = theDecoderPins[i];
        std::snprintf(pin.name, sizeof pin.name, "%s", channels[i].name.c_str());
        pin.channel = channelNamedAs({channels[i].id, channels[i].name})
                          .value_or(static_cast<std::uint32_t>(i));
    }
}

ListingOptions currentListingOptions() {
    const DecoderOptions options = currentDecoderOptions();
    // Filled by position, the four data formats first. The autorun and appendNew options have no
    // place in the listing's options.
    return {{options.hex, options.dec, options.bin, options.ascii},
            options.showHeader,
            options.dumpView,
            options.debugMode};
}

bool declareStackPins(const std::string& param, std::vector<DecoderChannel>& channels,
                      std::string& error) {
    const std::optional<DecoderStack> stack = parseDecoderStack(param, error);
    if (!stack) return false;
    DecodingEngine* engine = decodingEngine(error);
    if (!engine || !engine->channels(*stack, channels, error)) return false;
    // Reached only once the engine has given the channels, so a bad stack or a missing engine
    // leaves the pin table as it was.
    declareDecoderPins(channels);
    return true;
}

PreparedDecode prepareDecode(const std::string& param, std::uint64_t from,
                             const AnnotationSelection& keep) {
    PreparedDecode prepared;
    std::vector<DecoderChannel> channels;
    if (!declareStackPins(param, channels, prepared.error)) return prepared;
    // The engine was obtained a moment ago in declareStackPins, so this fetches the same one
    // again.
    prepared.engine = decodingEngine(prepared.error);
    DecodeRequest& request = prepared.request;
    // The same text has already parsed there, which is why the result is dereferenced without a
    // test.
    request.stack = *parseDecoderStack(param, prepared.error);
    // Pin i and channels[i] are the same signal, as the pins were declared in that order. A pin
    // holding kNoChannel fails the range test and is left out of the request.
    for (unsigned i = 0; i < decoderPinCount(); ++i)
        if (theDecoderPins[i].channel < kChannelCount)
            request.channels.push_back({channels[i].id, theDecoderPins[i].channel});
    const std::uint64_t length = std::min(theSampleBuffer.length, theSampleBuffer.capacity);
    // Keeps the subtraction below from wrapping. With 1000 samples, from 400 gives 600 samples,
    // and from 5000 gives an empty span.
    from = std::min(from, length);
    request.samples = {theSampleBuffer.samples.get() + from,
                       static_cast<std::size_t>(length - from)};
    // The span starts at from, so the engine needs this number to place its first sample in the
    // capture.
    request.firstSample = from;
    request.clockHz = theSettings.clockHz;
    request.annotations = keep;
    return prepared;
}

CaptureDecode runPreparedDecode(const PreparedDecode& prepared, const DecodeProgress& progress) {
    CaptureDecode decode;
    // Must come before the engine is used: when prepareDecode returned early, the engine pointer
    // is still null.
    if (!prepared.error.empty()) {
        decode.error = prepared.error;
        return decode;
    }
    decode.stack = prepared.request.stack;
    decode.sampleCount = prepared.request.samples.size();
    decode.result = prepared.engine->decode(prepared.request, progress);
    decode.stopped = decode.result.stopped;
    // A stopped run is not ok even if the engine reports ok, so a caller can test ok alone before
    // using the result.
    if (!decode.result.ok || decode.stopped) {
        decode.error = decode.result.error;
        return decode;
    }
    decode.ok = true;
    return decode;
}

CaptureDecode decodeCapture(const std::string& param, std::uint64_t from,
                            const AnnotationSelection& keep, const DecodeProgress& progress) {
    return runPreparedDecode(prepareDecode(param, from, keep), progress);
}

namespace {
// Whether the listing has a line to show: a binary block, or an annotation of the kinds it lists
// (the last decoder's and the problems; every one in Debug Mode). The store may keep more for
// other views.
bool listsAnything(const DecodeResult& result, bool debug) {
    if (!result.binaries.empty()) return true;
    const AnnotationStore& store = result.annotations;
    // An empty store gives 0 here, since size() - 1 would wrap.
    const std::size_t last = store.decoders().empty() ? 0 : store.decoders().size() - 1;
    return std::ranges::any_of(store.annotations(), [&](const Annotation& annotation) {
        const std::string& id = store.classId(annotation);
        // With three decoders last is 2, so outside Debug Mode an annotation of decoder 0 counts
        // only when its class is an error or a warning.
        return debug || annotation.decoder == last || isErrorClass(id) || isWarningClass(id);
    });
}
} // namespace

PreparedListing prepareListing(const std::string& chip, const std::string& param,
                               std::uint64_t from, const ListingOptions& options,
                               AnnotationSelection keep) {
    // The listing reads the last decoder's annotations and every decoder's errors and
    // warnings; Debug Mode every annotation.
    if (options.debug) keep.scope = AnnotationSelection::Scope::All;
    // keep is this function's own copy, so widening it does not change the caller's selection.
    keep.problems = true;
    PreparedListing prepared{prepareDecode(param, from, keep), {}, options};
    // Set after the decode is prepared because the sample count comes from its request, already
    // cut to the range; it is 0 when the preparation failed.
    prepared.subject = {chip, param, prepared.decode.request.samples.size(),
                        clockText(theSettings.clockHz)};
    return prepared;
}

DecoderRun runPreparedListing(const PreparedListing& prepared, const DecodeProgress& progress) {
    CaptureDecode decode = runPreparedDecode(prepared.decode, progress);
    DecoderRun run;
    if (!decode.ok) {
        run.stopped = decode.stopped;
        run.error = decode.error;
        return run;
    }
    run.listing = decodeListing(decode.result, decode.stack, prepared.subject, prepared.options);
    run.problems = problemTotals(decode.result.annotations);
    run.nothingDecoded = !listsAnything(decode.result, prepared.options.debug);
    run.ok = true;
    // The move empties decode.result.annotations, so the listing, the totals and the check for an
    // empty result have to be done before it.
    run.annotations = std::make_shared<const AnnotationStore>(std::move(decode.result.annotations));
    return run;
}

DecoderRun runDecoder(const std::string& chip, const std::string& param, std::uint64_t from,
                      const ListingOptions& options, const DecodeProgress& progress,
                      AnnotationSelection keep) {
    DecoderRun run =
        runPreparedListing(prepareListing(chip, param, from, options, std::move(keep)), progress);
    // A failed or stopped run leaves the earlier annotations in place for the views.
    if (run.ok) theDecodedAnnotations = run.annotations;
    return run;
}

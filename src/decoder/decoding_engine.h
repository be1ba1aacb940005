// The decoding engine: runs a decoder stack over a capture and gives the annotations and the
// binary output of its decoders. It lives in a module of its own (libscope_decoding.so), loaded at
// first use, because its decoders run in an embedded interpreter that would slow every start-up;
// this header is all the program and the module share.
#pragma once

#include "annotation_store.h"
#include "decoder_stack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One channel the first decoder of a stack reads.
struct DecoderChannel {
    std::string id;   // "scl"
    std::string name; // "SCL"
    bool optional = false;
};

// The capture channel (bit 0..7 of a sample) that carries a channel of the first decoder.
struct ChannelAssignment {
    std::string id;
    unsigned bit;
};

// An option of a decoder, its default and its values as text, as they are written in a stack.
struct DecoderOptionInfo {
    enum class Type { Text, Integer, Real }; // the type of the default, which values must have
    std::string id;                          // "baudrate"
    std::string description;                 // "Baud rate"
    Type type = Type::Text;
    std::string defaultValue;        // "115200"
    std::vector<std::string> values; // the only values allowed; empty when any of the type is
};

// A decoder as the library declares it.
struct DecoderInfo {
    std::string id;       // "uart"
    std::string name;     // "UART"
    std::string longName; // "Universal Asynchronous Receiver/Transmitter"
    std::string description;
    std::vector<DecoderChannel> channels; // required ones first
    std::vector<DecoderOptionInfo> options;
    std::vector<AnnotationClassInfo> classes;
    std::vector<AnnotationRowInfo> rows;
    std::vector<std::string> binaryClasses;
    std::vector<std::string> inputs;  // what it takes: "logic" for the samples, or an output id
    std::vector<std::string> outputs; // what decoders stacked on it may take
};

// Whether a decoder may be stacked on another: it takes one of the lower one's outputs.
bool takesOutputOf(const DecoderInfo& upper, const DecoderInfo& lower);

struct DecodeRequest {
    DecoderStack stack;
    std::vector<ChannelAssignment> channels; // unassigned channels are left out
    std::span<const std::uint8_t> samples;   // one byte a sample
    std::uint64_t firstSample = 0;           // number of samples[0] in the capture
    std::uint64_t clockHz = 0;
    AnnotationSelection annotations; // which of them the result keeps
};

// A block of the last decoder's binary output, bytes of one of the decoder's binary classes.
struct DecodeBinary {
    std::uint64_t startSample;
    std::uint64_t endSample;
    unsigned decoder;                // position in the stack
    std::string className;           // "data"
    std::vector<std::uint8_t> bytes; // in the order the decoder gives them
};

struct DecodeResult {
    bool ok = false;
    std::string error; // why not, when !ok
    bool stopped = false;
    AnnotationStore annotations;        // finished: in sample order
    std::vector<DecodeBinary> binaries; // of the last decoder, in the order it gave them
};

// Told how many samples are done of how many; false asks the run to stop.
using DecodeProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class DecodingEngine {
public:
    virtual ~DecodingEngine() = default;
    // The channels of the stack's first decoder, required ones first; false with the reason
    // in error when a decoder of the stack is unknown.
    virtual bool channels(const DecoderStack& stack, std::vector<DecoderChannel>& channels,
                          std::string& error) = 0;
    virtual DecodeResult decode(const DecodeRequest& request, const DecodeProgress& progress) = 0;
    // Every decoder the library has, by id; false with the reason in error.
    virtual bool decoders(std::vector<DecoderInfo>& decoders, std::string& error) = 0;
    // One decoder; false with the reason in error when it is unknown.
    virtual bool describe(const std::string& id, DecoderInfo& info, std::string& error) = 0;
};

// The module and its one export, a factory returning a new engine the caller owns.
inline constexpr const char* kDecodingModuleName = "libscope_decoding.so";
inline constexpr const char* kDecodingFactoryName = "scopeCreateDecodingEngine";
using DecodingEngineFactory = DecodingEngine* (*)();

// Whether the build made the module.
bool decodingBuiltIn();

// The engine, loaded at the first call and kept for the run; null with the reason in error
// when the module is missing or refuses to load.
DecodingEngine* decodingEngine(std::string& error);

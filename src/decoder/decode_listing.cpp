/*
 * Turns a decode result into the text of the log. decodeListing puts the parts in order: header,
 * then either the debug lines or the lines that listedLines collects and sorts, then the memory
 * dump and the totals. The dump merges two sources, addresses found in annotation texts and
 * address blocks followed by data blocks. The last decoder of the stack supplies the bytes for
 * both the lines and the dump, and blockBytes cuts padded words the same way for both.
 */
#include "decode_listing.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <span>

namespace {

// The digits must be hexadecimal, as std::stoul throws when it finds none; the caller passes pairs
// that its pattern has already matched.
std::uint8_t hexByte(std::string_view digits) {
    return static_cast<std::uint8_t>(std::stoul(std::string(digits), nullptr, 16));
}

// The blocks in sample order; those that start together keep the decoder's order.
std::vector<const DecodeBinary*> inSampleOrder(const std::vector<DecodeBinary>& all) {
    std::vector<const DecodeBinary*> sorted;
    sorted.reserve(all.size());
    for (const DecodeBinary& output : all) sorted.push_back(&output);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return a->startSample < b->startSample; });
    return sorted;
}

// Decoders are numbered from 0 in stack order; an empty stack gives 0 rather than wrapping below
// zero.
unsigned lastDecoderOf(const DecoderStack& stack) {
    return stack.empty() ? 0 : static_cast<unsigned>(stack.size() - 1);
}

// The bytes of a word of the last decoder, from its "wordsize" option in bits; 0 when it has
// none.
std::size_t stackWordBytes(const DecoderStack& stack) {
    if (stack.empty()) return 0;
    for (const auto& [name, value] : stack.back().options) {
        if (name != "wordsize") continue;
        char* end = nullptr;
        // Base 0 accepts "16" as well as "0x10". Bits are rounded up to whole bytes, so 8 gives 1,
        // 9 gives 2 and 16 gives 2; a value with trailing characters gives 0, which turns the
        // cutting of words off.
        const unsigned long bits = std::strtoul(value.c_str(), &end, 0);
        return *end == '\0' ? (bits + 7) / 8 : 0;
    }
    return 0;
}

// A block's bytes as the bus carried them: eeprom93xx gives every word as two bytes, an 8-bit
// one after a zero byte, so a data block keeps the last bytes of a word's length.
std::span<const std::uint8_t> blockBytes(const DecodeBinary& block, std::size_t wordBytes) {
    std::span<const std::uint8_t> bytes = block.bytes;
    // With a word of 1 byte, a data block 00 3F becomes 3F. Blocks no longer than a word, and
    // blocks of other classes such as addresses, stay whole. The result is a view into the block
    // and must not outlive it.
    if (wordBytes != 0 && bytes.size() > wordBytes &&
        block.className.find("data") != std::string::npos)
        bytes = bytes.last(wordBytes);
    return bytes;
}

// One line of the listing: "SAMPLE CLASS VALUES" for a byte, "SAMPLE CLASS TEXT" for an
// error, a warning or a text annotation. Small, as a long capture lists a line for every byte.
struct ListedLine {
    std::uint64_t sample;
    std::uint32_t source; // the index of the annotation, or of the block that holds the byte
    // Wider than a byte so that -1 stays distinct from the values 0 to 255.
    std::int16_t byte;    // -1 for a text
    bool fromBlock;
};

// The lines in sample order: the bytes of the last decoder's annotations, or when none carries
// a byte, those of its binary blocks of a byte class, or when they give none either, each of
// its annotations with its text; and every decoder's errors and warnings.
std::vector<ListedLine> listedLines(const DecodeResult& result, const DecoderStack& stack) {
    const unsigned lastDecoder = lastDecoderOf(stack);
    const AnnotationStore& store = result.annotations;
    const std::span<const Annotation> annotations = store.annotations();
    std::vector<ListedLine> lines;
    bool anyByte = false;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        if (annotations[i].decoder != lastDecoder) continue;
        if (const std::optional<std::uint8_t> byte = annotationByte(store, annotations[i])) {
            lines.push_back({annotations[i].start, static_cast<std::uint32_t>(i), *byte, false});
            anyByte = true;
        }
    }
    // The binary blocks are only a fallback: one byte from the annotations is enough to leave them
    // out, so the same data is not listed twice.
    if (!anyByte) {
        const std::size_t wordBytes = stackWordBytes(stack);
        for (const DecodeBinary* block : inSampleOrder(result.binaries)) {
            if (block->decoder != lastDecoder || !isByteClass(block->className)) continue;
            // inSampleOrder returns pointers into result.binaries, so this difference is the
            // block's index there, whatever its place in the sorted order.
            const auto index = static_cast<std::uint32_t>(block - result.binaries.data());
            for (std::uint8_t byte : blockBytes(*block, wordBytes)) {
                lines.push_back({block->startSample, index, byte, true});
                anyByte = true;
            }
        }
    }
    // This second pass must come after both byte sources, because anyByte decides whether the last
    // decoder's plain texts are listed. An annotation already listed as a byte is left out here
    // even if its class is also an error or a warning.
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const Annotation& annotation = annotations[i];
        const ClassTraits& traits = store.traits(annotation);
        const bool listedAsByte =
            anyByte && annotation.decoder == lastDecoder && annotationByte(store, annotation);
        const bool asText = !anyByte && annotation.decoder == lastDecoder;
        if (!listedAsByte && (asText || traits.error || traits.warning))
            lines.push_back({annotation.start, static_cast<std::uint32_t>(i), -1, false});
    }
    // The sort is stable, so at equal samples the byte lines, added first, stay ahead of the
    // texts, and bytes of one block, which share its start sample, keep their order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ListedLine& a, const ListedLine& b) { return a.sample < b.sample; });
    return lines;
}

} // namespace

std::optional<std::uint8_t> annotationByte(const AnnotationStore& store,
                                           const Annotation& annotation) {
    if (!store.traits(annotation).byte) return std::nullopt;
    return shownByte(store.longestText(annotation), store.shortestText(annotation));
}

std::string byteValues(std::uint8_t byte, const ByteForms& forms) {
    std::string values;
    auto add = [&values](const std::string& form) {
        if (!values.empty()) values += ' ';
        values += form;
    };
    char text[16];
    if (forms.hex) {
        std::snprintf(text, sizeof text, "%02X", byte);
        add(text);
    }
    if (forms.dec) {
        std::snprintf(text, sizeof text, "%03u", byte);
        add(text);
    }
    if (forms.bin) {
        std::string bits;
        for (int bit = 7; bit >= 0; --bit) bits += (byte >> bit) & 1 ? '1' : '0';
        add(bits);
    }
    if (forms.ascii) {
        // Printable ASCII runs from 0x20 to 0x7E; 0x7F is a control character and is shown as a
        // dot.
        const char shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
        add(std::string{'\'', shown, '\''});
    }
    return values;
}

// Reads the memory back out of the annotation texts. "(addr 0x000100, 4 bytes): 01 02 03 04" gives
// the address 0x100 and fills 0x100 to 0x103. A text that does not fit the pattern to its very end
// contributes nothing. The pattern is static, so it is compiled on the first call only.
std::map<std::uint64_t, std::uint8_t> reconstructedMemory(const AnnotationStore& annotations,
                                                          unsigned lastDecoder) {
    // "addr" then "=" or a blank, the address in hex (perhaps after "0x") ended by "," or ")",
    // and after the last ": " nothing but bytes.
    static const std::regex transfer(
        R"(\baddr[= ](?:0x)?([0-9A-Fa-f]+)[,)].*: ((?:[0-9A-Fa-f]{2} )*[0-9A-Fa-f]{2})$)",
        std::regex::icase);
    std::map<std::uint64_t, std::uint8_t> memory;
    for (const Annotation& annotation : annotations.annotations()) {
        if (annotation.decoder != lastDecoder || annotation.textCount == 0) continue;
        // The match holds iterators into this string, so the string has to be a named object that
        // lives as long as the match.
        const std::string text(annotations.longestText(annotation));
        std::smatch match;
        if (!std::regex_search(text, match, transfer)) continue;
        std::uint64_t address = std::stoull(match[1].str(), nullptr, 16);
        const std::string bytes = match[2].str();
        // Each byte takes two digits and a blank, hence the step of 3; in "3F 40" the pairs start
        // at 0 and 3.
        for (std::size_t at = 0; at < bytes.size(); at += 3)
            memory[address++] = hexByte(std::string_view(bytes).substr(at, 2));
    }
    return memory;
}

// Walks the blocks as a small state machine. An address block sets word, each data block that
// starts exactly where the previous block ended stores one word and advances it, and anything else
// clears it until the next address. Blocks of other decoders are skipped before they can break
// such a chain.
std::map<std::uint64_t, std::uint8_t> blockMemory(const std::vector<DecodeBinary>& blocks,
                                                  const DecoderStack& stack) {
    const unsigned lastDecoder = lastDecoderOf(stack);
    const std::size_t wordBytes = stackWordBytes(stack);
    std::map<std::uint64_t, std::uint8_t> memory;
    std::optional<std::uint64_t> word; // the next word's address, while data may follow
    std::uint64_t end = 0;
    for (const DecodeBinary* block : inSampleOrder(blocks)) {
        if (block->decoder != lastDecoder) continue;
        if (block->className == "address") {
            word = 0;
            // The first byte ends up most significant: 01 02 gives word address 0x102.
            for (std::uint8_t byte : block->bytes) *word = *word << 8 | byte;
        } else if (block->className == "data" && word && block->startSample == end) {
            const std::span<const std::uint8_t> bytes = blockBytes(*block, wordBytes);
            // The block's own length after cutting serves as the word length: word 5 with two
            // bytes fills addresses 10 and 11.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                memory[*word * bytes.size() + i] = bytes[i];
            ++*word;
        } else {
            word.reset();
            continue;
        }
        end = block->endSample;
    }
    return memory;
}

std::string memoryDump(const std::map<std::uint64_t, std::uint8_t>& memory) {
    std::string dump;
    auto it = memory.begin();
    while (it != memory.end()) {
        const std::uint64_t lineStart = it->first & ~std::uint64_t{15};
        char text[32];
        std::snprintf(text, sizeof text, "%06" PRIX64 ":", lineStart);
        dump += text;
        for (std::uint64_t address = lineStart; address < lineStart + 16; ++address) {
            if (it != memory.end() && it->first == address) {
                std::snprintf(text, sizeof text, " %02X", it->second);
                ++it;
            } else {
                std::snprintf(text, sizeof text, " --");
            }
            dump += text;
        }
        dump += '\n';
    }
    return dump;
}

std::string decodeListing(const DecodeResult& result, const DecoderStack& stack,
                          const ListingSubject& subject, const ListingOptions& options) {
    std::string listing;
    // The longest use, two 20-digit numbers with a hyphen and a blank, takes 42 characters.
    char text[64];
    if (options.header) {
        std::snprintf(text, sizeof text, ", %" PRIu64 " samples at ", subject.sampleCount);
        listing += subject.chip + ": " + subject.stack + text + subject.clock + '\n';
    }
    if (options.debug) {
        const AnnotationStore& store = result.annotations;
        for (const Annotation& annotation : store.annotations()) {
            std::snprintf(text, sizeof text, "%" PRIu64 "-%" PRIu64 " ", annotation.start,
                          annotation.end);
            listing += text + store.decoderId(annotation) + ' ' + store.classId(annotation) + ": " +
                       std::string(store.longestText(annotation)) + '\n';
        }
    } else {
        const AnnotationStore& store = result.annotations;
        for (const ListedLine& line : listedLines(result, stack)) {
            std::snprintf(text, sizeof text, "%" PRIu64 " ", line.sample);
            listing += text;
            if (line.fromBlock)
                listing += result.binaries[line.source].className;
            else
                listing += store.classId(store.annotations()[line.source]);
            // values may point into this string, so it must stay alive until the line has been
            // appended.
            const std::string forms =
                line.byte >= 0 ? byteValues(static_cast<std::uint8_t>(line.byte), options.forms)
                               : "";
            const std::string_view values =
                line.byte >= 0 ? std::string_view(forms)
                               : store.longestText(store.annotations()[line.source]);
            // With no byte form chosen, or an empty text, the line ends after the class without a
            // trailing blank.
            if (!values.empty()) (listing += ' ') += values;
            listing += '\n';
        }
    }
    if (options.dump) {
        std::map<std::uint64_t, std::uint8_t> memory =
            reconstructedMemory(result.annotations, lastDecoderOf(stack));
        // Where both sources know an address, the byte from the binary blocks replaces the one
        // read from the texts.
        for (const auto& [address, byte] : blockMemory(result.binaries, stack))
            memory[address] = byte;
        const std::string dump = memoryDump(memory);
        if (!dump.empty()) listing += '\n' + dump;
    }
    if (const std::string totals = problemTotals(result.annotations); !totals.empty())
        listing += totals + '\n';
    return listing;
}

std::string problemTotals(const AnnotationStore& annotations) {
    std::size_t errors = 0, warnings = 0;
    for (const Annotation& annotation : annotations.annotations()) {
        const ClassTraits& traits = annotations.traits(annotation);
        // A class that is both an error and a warning counts once, as an error.
        if (traits.error)
            ++errors;
        else if (traits.warning)
            ++warnings;
    }
    if (errors == 0 && warnings == 0) return {};
    return std::to_string(errors) + " errors, " + std::to_string(warnings) + " warnings";
}

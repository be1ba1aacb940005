#include "decode_listing.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <regex>

namespace {

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::uint8_t hexByte(std::string_view digits) {
    return static_cast<std::uint8_t>(std::stoul(std::string(digits), nullptr, 16));
}

// The annotations in sample order; those that start together keep the decoders' order.
std::vector<const DecodeAnnotation*> inSampleOrder(const std::vector<DecodeAnnotation>& all) {
    std::vector<const DecodeAnnotation*> sorted;
    sorted.reserve(all.size());
    for (const DecodeAnnotation& annotation : all) sorted.push_back(&annotation);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return a->startSample < b->startSample; });
    return sorted;
}

} // namespace

std::optional<std::uint8_t> annotationByte(const DecodeAnnotation& annotation) {
    const std::string& name = annotation.className;
    if (name.find("data") == std::string::npos && name.find("address") == std::string::npos)
        return std::nullopt;
    if (annotation.texts.empty()) return std::nullopt;
    const std::string& text = annotation.texts.back();
    if (text.size() != 2 || !isHexDigit(text[0]) || !isHexDigit(text[1])) return std::nullopt;
    return hexByte(text);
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
        const char shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
        add(std::string{'\'', shown, '\''});
    }
    return values;
}

std::map<std::uint64_t, std::uint8_t>
reconstructedMemory(const std::vector<DecodeAnnotation>& annotations, unsigned lastDecoder) {
    // "addr" then "=" or a blank, the address in hex (perhaps after "0x") ended by "," or ")",
    // and after the last ": " nothing but bytes.
    static const std::regex transfer(
        R"(\baddr[= ](?:0x)?([0-9A-Fa-f]+)[,)].*: ((?:[0-9A-Fa-f]{2} )*[0-9A-Fa-f]{2})$)",
        std::regex::icase);
    std::map<std::uint64_t, std::uint8_t> memory;
    for (const DecodeAnnotation* annotation : inSampleOrder(annotations)) {
        if (annotation->decoder != lastDecoder || annotation->texts.empty()) continue;
        std::smatch match;
        if (!std::regex_search(annotation->texts.front(), match, transfer)) continue;
        std::uint64_t address = std::stoull(match[1].str(), nullptr, 16);
        const std::string bytes = match[2].str();
        for (std::size_t at = 0; at < bytes.size(); at += 3)
            memory[address++] = hexByte(std::string_view(bytes).substr(at, 2));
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
    char text[64];
    if (options.header) {
        std::snprintf(text, sizeof text, ", %" PRIu64 " samples at ", subject.sampleCount);
        listing += subject.chip + ": " + subject.stack + text + subject.clock + '\n';
    }
    const unsigned lastDecoder = stack.empty() ? 0 : static_cast<unsigned>(stack.size() - 1);
    for (const DecodeAnnotation* annotation : inSampleOrder(result.annotations)) {
        if (options.debug) {
            std::snprintf(text, sizeof text, "%" PRIu64 "-%" PRIu64 " ", annotation->startSample,
                          annotation->endSample);
            const std::string decoder =
                annotation->decoder < stack.size() ? stack[annotation->decoder].id : "?";
            listing += text + decoder + ' ' + annotation->className + ": " +
                       (annotation->texts.empty() ? std::string() : annotation->texts.front()) +
                       '\n';
            continue;
        }
        if (annotation->decoder != lastDecoder) continue;
        const std::optional<std::uint8_t> byte = annotationByte(*annotation);
        if (!byte) continue;
        std::snprintf(text, sizeof text, "%" PRIu64 " ", annotation->startSample);
        const std::string values = byteValues(*byte, options.forms);
        listing += text + annotation->className + (values.empty() ? "" : " " + values) + '\n';
    }
    if (result.stopped) {
        std::snprintf(text, sizeof text, "Stopped at sample %" PRIu64 "\n", result.stoppedAt);
        listing += text;
    }
    if (options.dump) {
        const std::string dump = memoryDump(reconstructedMemory(result.annotations, lastDecoder));
        if (!dump.empty()) listing += '\n' + dump;
    }
    return listing;
}

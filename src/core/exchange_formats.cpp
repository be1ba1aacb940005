#include "exchange_formats.h"

#include "path_text.h"
#include "report_box.h"
#include "safe_file.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::uint32_t kTextBlock = 64;

// Writes text through a safe writer with the exchange formats' messages.
int writeExchangeFile(const std::string& name, const std::string& content) {
    SafeFileWriter out(name);
    if (!out.isOpen()) {
        ReportBox(box::IconError, "Error open file");
        return 1;
    }
    bool ok = out.write(content.data(), content.size());
    if (!out.commit() || !ok) {
        ReportBox(box::Ok, "Error write file");
        return 1;
    }
    return 0;
}

unsigned countedChannels() {
    const unsigned count = theSettings.channelCount; // packed: copied before std::min
    return std::min<unsigned>(count, kChannelCount);
}

} // namespace

int exportRaw(std::string name) {
    replaceExtension(name, ".raw");
    std::uint32_t n = theSampleBuffer.usedLength();
    const char* bytes = reinterpret_cast<const char*>(theSampleBuffer.samples.get());
    return writeExchangeFile(name, std::string(bytes, n));
}

int exportCsv(std::string name) {
    replaceExtension(name, ".csv");
    std::uint32_t n = theSampleBuffer.lastChange();
    if (n == 0) {
        ReportBox(box::IconError, "No data in buffer");
        return 1;
    }
    // The 256 decimal texts once, instead of formatting every sample.
    static const std::array<std::string, 256> decimal = [] {
        std::array<std::string, 256> texts;
        for (unsigned v = 0; v < texts.size(); ++v) texts[v] = std::to_string(v);
        return texts;
    }();
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * 4);
    for (std::uint32_t pos = 0; pos < n; ++pos) {
        text += decimal[theSampleBuffer.sample(pos)];
        text.push_back(pos % 16 == 15 ? '\n' : ',');
    }
    return writeExchangeFile(name, text);
}

int exportText(std::string name) {
    replaceExtension(name, ".txt");
    std::uint32_t start = 0;
    std::uint32_t count = theSampleBuffer.activeSpan(start);
    if (count == 0) {
        ReportBox(box::IconError, "No data in buffer");
        return 1;
    }
    std::size_t width = 0;
    for (unsigned i = 0; i < countedChannels(); ++i)
        if (theChannelSettings[i].enabled)
            width = std::max(width, theChannelSettings[i].name.size());

    std::string text;
    for (std::uint32_t block = start; block < start + count; block += kTextBlock) {
        for (unsigned i = 0; i < countedChannels(); ++i) {
            const ChannelSettings& channel = theChannelSettings[i];
            if (!channel.enabled) continue;
            if (width > 0) {
                text += channel.name;
                text.append(width - channel.name.size(), ' ');
                text += ": ";
            }
            for (std::uint32_t pos = block; pos < block + kTextBlock; ++pos)
                text.push_back(theSampleBuffer.bit(pos, i) ? '-' : '_');
            text.push_back('\n');
        }
        text.push_back('\n');
    }
    return writeExchangeFile(name, text);
}

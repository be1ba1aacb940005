// Feeds arbitrary bytes to the chip catalogue loader and checks the tables it leaves: every
// chip list a dialog would show must stay inside the tables.
#include "chip_catalogue.h"
#include "chip_selection.h"
#include "decoder_stack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& cataloguePath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/catalogue-fuzz-XXXXXX";
        int fd = ::mkstemp(pattern);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(pattern);
    }();
    return path;
}

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(cataloguePath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const int result = loadChipCatalogue(cataloguePath());
    check(result == 0 || result == 2);
    check(theChipCount <= kMaxChips && theChipGroupCount <= kMaxChipGroups);
    std::uint32_t listed = 0;
    for (std::uint32_t g = 0; g < theChipGroupCount; ++g) {
        listed += static_cast<std::uint32_t>(chipListLines(g).size());
        if (result == 0) check(theChipGroups[g].firstChip < std::int32_t(theChipCount));
    }
    if (result == 0) {
        check(listed == theChipCount);
        for (std::uint32_t c = 0; c < theChipCount; ++c)
            check(theChips[c].group < theChipGroupCount);
    }
    // Each chip's decoder stack parses into named decoders or gives a reason.
    for (std::uint32_t c = 0; c < theChipCount; ++c) {
        std::string error;
        const std::optional<DecoderStack> stack = parseDecoderStack(theChips[c].param, error);
        check(stack ? !stack->empty() : !error.empty());
        if (stack)
            for (const StackDecoder& decoder : *stack) check(!decoder.id.empty());
    }
    ChipSelection selection;
    selection.selectChip(0);
    selection.accept();
    releaseChipCatalogue();
    return 0;
}

// Feeds arbitrary text to what the protocol choice reads from the INI file and the command
// line: the first line as a stack loaded into the Protocol form over a few decoders, the second
// as the pins' channels, the third as an annotation choice. The form's stack written back loads
// again to the same text; channels stay on the capture's channels; a choice or a reason.
#include "annotation_filter.h"
#include "decoder_pins.h"
#include "decoder_run.h"
#include "fuzz_support.h"
#include "protocol_choice.h"
#include "protocol_form.h"
#include "sample_buffer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::vector<DecoderInfo> library() {
    using Type = DecoderOptionInfo::Type;
    DecoderInfo uart{"uart", "UART", "Universal Asynchronous Receiver/Transmitter"};
    uart.options = {{"baudrate", "Baud rate", Type::Integer, "115200", {}},
                    {"parity", "Parity", Type::Text, "none", {"none", "odd", "even"}},
                    {"stop_bits", "Stop bits", Type::Real, "1.0", {}}};
    uart.inputs = {"logic"};
    uart.outputs = {"uart"};
    DecoderInfo modbus{"modbus", "Modbus", "Modbus RTU over RS232/RS485"};
    modbus.options = {{"scchannel", "Server -> client channel", Type::Text, "rx", {"rx", "tx"}}};
    modbus.inputs = {"uart"};
    return {uart, modbus};
}

std::string_view line(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view first = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return first;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view stack = line(text), pins = line(text), choice = line(text);

    ProtocolForm form(library());
    std::string error;
    if (form.load(stack, error)) {
        if (const std::optional<std::string> written = form.stackText(error)) {
            ProtocolForm again(library());
            FUZZ_CHECK(again.load(*written, error));
            FUZZ_CHECK(again.stackText(error) == written);
        } else {
            FUZZ_CHECK(!error.empty());
        }
    } else {
        FUZZ_CHECK(!error.empty() && form.layers().empty());
    }

    declareDecoderPins({{"rx", "RX"}, {"tx", "TX"}});
    applyPinChannels(std::string(pins));
    for (unsigned i = 0; i < decoderPinCount(); ++i)
        FUZZ_CHECK(theDecoderPins[i].channel < kChannelCount);

    error.clear();
    const std::optional<AnnotationSelection> selection = parseAnnotationSelection(choice, error);
    FUZZ_CHECK(selection.has_value() == error.empty());
    if (selection && selection->scope == AnnotationSelection::Scope::Named)
        for (const AnnotationSelection::Named& named : selection->named) {
            FUZZ_CHECK(!named.decoder.empty());
            for (const std::string& c : named.classes) FUZZ_CHECK(!c.empty());
        }
    return 0;
}

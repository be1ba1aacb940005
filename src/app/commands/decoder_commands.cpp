#include "command_ids.h"
#include "config_registers_dialog.h"
#include "configuration_command.h"
#include "decoder_bar.h"
#include "decoder_channels_dialog.h"
#include "decoder_options_dialog.h"
#include "decoder_pins.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "scope_doc.h"
#include "select_type_dialog.h"
#include "view_state.h"

#include <algorithm>

void registerDecoderCommands(CommandTable& c, CMainFrame& frame) {
    using Owner = CommandOwner;
    c.setHandler(cmd::SelectDecoder, Owner::Frame, [&frame] {
        if (!runSelectTypeDialog(&frame)) return;
        frame.rebuildDecoderMenu();
        declareChosenChipPins();
    });
    // The pins of a chip's stack are known once its first decoder is loaded.
    c.setHandler(cmd::DecoderSetup, Owner::Frame, [&frame] {
        if (declareChosenChipPins()) runDecoderChannelsDialog(&frame);
    });
    c.setHandler(cmd::NameChannelsFromPins, Owner::Frame, [&frame] {
        nameChannelsFromPins();
        frame.document().setModified(true);
        frame.refreshAll();
    });
    // Without a pin it would only hide and unname every channel.
    c.setEnableRule(cmd::NameChannelsFromPins, [] { return decoderPinCount() > 0; });
    c.setHandler(cmd::DecoderOptions, Owner::Frame, [&frame] { runDecoderOptionsDialog(&frame); });
    c.setHandler(cmd::Configuration, Owner::Frame, [&frame] { runConfiguration(&frame); });
    c.setEnableRule(cmd::Configuration, [] { return configurationEnabled(); });
    c.setHandler(cmd::Decode, Owner::Frame, [&frame] { runDecode(frame, 0); });
    c.setEnableRule(cmd::Decode, [] { return decodeEnabled(); });
    c.setHandler(cmd::RunFromPoint, Owner::Frame, [&frame] {
        runDecode(frame, static_cast<std::uint64_t>(std::max(theViewState.cursorSample, 0)));
    });
}

#include "command_ids.h"
#include "config_registers_dialog.h"
#include "configuration_command.h"
#include "decoder_channels_dialog.h"
#include "decoder_options_dialog.h"
#include "decoder_pins.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "scope_doc.h"
#include "select_type_dialog.h"

void registerDecoderCommands(CommandTable& c, CMainFrame& frame) {
    using Owner = CommandOwner;
    c.setHandler(cmd::SelectDecoder, Owner::Frame, [&frame] {
        if (runSelectTypeDialog(&frame)) frame.rebuildDecoderMenu();
    });
    c.setHandler(cmd::DecoderSetup, Owner::Frame, [&frame] { runDecoderChannelsDialog(&frame); });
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
}

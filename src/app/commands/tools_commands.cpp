#include "command_ids.h"
#include "frequency_dialog.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "scope_doc.h"

void registerToolsCommands(CommandTable& c, CMainFrame& frame) {
    using Owner = CommandOwner;
    AcquisitionLoop& acquisition = frame.acquisition();
    c.setHandler(cmd::Scope, Owner::Frame,
                 [&acquisition] { acquisition.setAcquisitionMode(AcquisitionRunning); });
    c.setHandler(cmd::ScopeShoot, Owner::Frame, [&frame, &acquisition] {
        acquisition.stopAcquisition();
        acquisition.produceFrame(false);
        frame.document().setModified(true);
        frame.invalidateView();
    });
    c.setHandler(cmd::Stop, Owner::Frame, [&acquisition] { acquisition.stopAcquisition(); });
    // The meter reads the running acquisition, so it does not pause it.
    c.setHandler(cmd::Frequency, Owner::Frame, [&frame] { runFrequencyDialog(&frame); });
    // The device commands are present and do nothing; Decode and Run from point are the
    // decoder's (decoder_commands.cpp).
    for (int id : {cmd::Generator, cmd::GetRam, cmd::PutRam}) c.setHandler(id, Owner::Frame, [] {});
}

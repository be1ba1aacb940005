#include "buffer_edits.h"
#include "command_ids.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "settings_record.h"
#include "view_state.h"
#include "waveform_generators.h"

#include <utility>

namespace {
void cropCapture(CMainFrame& frame) {
    SampleSelection selection{theViewState.selBegin, theViewState.selEnd,
                              theViewState.selActive != 0};
    const Redraw redraw = crop(selection);
    theViewState.selBegin = selection.begin;
    theViewState.selEnd = selection.end;
    theViewState.selActive = selection.active ? 1 : 0;
    frame.refreshReadouts();
    frame.finishEdit(redraw);
}
} // namespace

void registerEditCommands(CommandTable& c, CMainFrame& frame) {
    using Owner = CommandOwner;
    c.setEnableRule(cmd::Cut, [] { return theViewState.selActive != 0; });
    c.setEnableRule(cmd::Copy, [] { return theViewState.selActive != 0; });
    c.setEnableRule(cmd::Remarks, [] { return theSettings.remarksEnabled != 0; });

    // Edits that need no dialog.
    const std::pair<int, Redraw (*)()> edits[] = {
        {cmd::Fill0, fillZero}, {cmd::FillNoise, fillNoise}, {cmd::LoPass, lowPass},
        {cmd::Invert, invert},  {cmd::Expand, expand},       {cmd::Compress, compress}};
    for (const auto& entry : edits) {
        Redraw (*edit)() = entry.second;
        c.setHandler(entry.first, Owner::Frame, [&frame, edit] { frame.finishEdit(edit()); });
    }
    c.setHandler(cmd::Crop, Owner::Frame, [&frame] { cropCapture(frame); });
}

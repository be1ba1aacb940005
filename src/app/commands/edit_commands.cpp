#include "buffer_edits.h"
#include "clipboard_transfer.h"
#include "command_ids.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "remarks.h"
#include "remarks_list_dialog.h"
#include "resample_dialog.h"
#include "sample_buffer.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "search_state_dialog.h"
#include "select_signal_dialog.h"
#include "settings_record.h"
#include "state_search.h"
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

void listRemarksDialog(CMainFrame& frame) {
    const std::vector<RemarkEntry> before = listRemarks(theSampleBuffer);
    runRemarksListDialog(&frame, theSampleBuffer);
    if (before != listRemarks(theSampleBuffer)) frame.document().setModified(true);
    frame.refreshAll();
}

void runSearch(CMainFrame& frame) {
    std::string& state1 = frame.searchPattern1;
    std::string& state2 = frame.searchPattern2;
    if (!runSearchStateDialog(&frame, state1, state2) || state1.empty()) return;
    searchState(theSampleBuffer, parseStatePattern(state1), parseStatePattern(state2));
    frame.refreshReadouts();
    frame.refreshAll();
}
} // namespace

void registerEditCommands(CommandTable& c, CMainFrame& frame) {
    using Owner = CommandOwner;
    CScopeView* view = frame.view();
    c.setHandler(cmd::Cut, Owner::View, [view] { view->cut(); });
    c.setEnableRule(cmd::Cut, [] { return theViewState.selActive != 0; });
    c.setHandler(cmd::Copy, Owner::View, [view] { view->copy(); });
    c.setEnableRule(cmd::Copy, [] { return theViewState.selActive != 0; });
    c.setHandler(cmd::Paste, Owner::View, [view] { view->paste(); });
    c.setEnableRule(cmd::Paste, [] { return clipboardHasBlock(); });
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
    const std::pair<int, SignalKind> signalFills[] = {{cmd::FillSinus, SignalKind::Sinus},
                                                      {cmd::FillMeander, SignalKind::Meander},
                                                      {cmd::FillTriangle, SignalKind::Triangle}};
    for (const auto& entry : signalFills) {
        const SignalKind kind = entry.second;
        c.setHandler(entry.first, Owner::Frame,
                     [&frame, kind] { frame.finishEdit(fillWithSignalDialog(&frame, kind)); });
    }
    c.setHandler(cmd::Resample, Owner::Frame,
                 [&frame] { frame.finishEdit(resampleWithDialog(&frame)); });

    c.setHandler(cmd::Remarks, Owner::Frame, [&frame] { listRemarksDialog(frame); });
    c.setHandler(cmd::Search, Owner::Frame, [&frame] { runSearch(frame); });
}

/*
 * Lists the Tools menu's commands, which start, stop and single-shoot the acquisition and open the
 * frequency meter. Most handlers go through frame.acquisition(), asked for at each run. The device
 * commands share one helper that gives them an empty handler, so they differ only in texts, menu
 * slot and toolbar button.
 */
#include "command.h"
#include "frequency_dialog.h"
#include "main_frame.h"
#include "sample_buffer.h"
#include "scope_doc.h"
#include "scope_view.h"

namespace {
constexpr const char* kTools = "&Tools";

// The device commands are present and do nothing.
Command doingNothing(CommandText text, MenuSlot menu, std::optional<ToolButton> tool = {}) {
    // The empty lambda still counts as a handler: installCommands tests run and registers it,
    // whereas an entry without run would get none.
    return {.text = std::move(text), .menu = menu, .run = [] {}, .tool = tool};
}
} // namespace

std::vector<Command> toolsCommands(CMainFrame& frame) {
    return {
        {.text = {cmd::Scope, "Scope\tF5", "Scope", "Scope", keys({Qt::Key_F5})},
         .menu = {kTools, 1, 10},
         .run = [&frame] { frame.acquisition().setAcquisitionMode(AcquisitionRunning); },
         .tool = ToolButton{6, 10, ToolIcon::Scope}},
        {.text = {cmd::ScopeShoot, "Scope Shoot\tF4", "Scope Shoot", "Scope Shoot",
                  keys({Qt::Key_F4})},
         .menu = {kTools, 1, 20},
         .run =
             [&frame] {
                 // Stopping comes first, so the single frame is not asked for while the loop is
                 // still running.
                 frame.acquisition().stopAcquisition();
                 frame.acquisition().produceFrame(false);
                 // Set whether or not the frame has already arrived when produceFrame returns.
                 frame.document().setModified(true);
                 // A frame that came at once may move a view at Zoom Fit.
                 frame.view()->samplesArrived(0, theSampleBuffer.length);
                 // Comes last, so the repaint uses the position samplesArrived may have changed.
                 frame.invalidateView();
             }},
        doingNothing(
            {cmd::Generator, "Generator\tF6", "Generator", "Generator", keys({Qt::Key_F6})},
            {kTools, 1, 30}, ToolButton{6, 20, ToolIcon::Generator}),
        // The meter reads the running acquisition, so it does not pause it.
        {.text = {cmd::Frequency, "Frequency", "Frequency Measure", "Frequency Measure", {}},
         .menu = {kTools, 1, 40},
         .run = [&frame] { runFrequencyDialog(&frame); }},
        {.text = {cmd::Stop, "Stop\tF2", "Stop", "Stop", keys({Qt::Key_F2})},
         .menu = {kTools, 1, 50},
         .run = [&frame] { frame.acquisition().stopAcquisition(); },
         .tool = ToolButton{6, 30, ToolIcon::Stop}},
        doingNothing({cmd::GetRam, "GetRAM (Debug)", "Get from RAM", "Get from RAM", {}},
                     {kTools, 2, 10}),
        doingNothing({cmd::PutRam, "PutRAM (Debug)", "Put To RAM", "Put To RAM", {}},
                     {kTools, 2, 20}),
    };
}

#include "buffer_setup_dialog.h"
#include "colors_dialog.h"
#include "command.h"
#include "device_choice.h"
#include "device_setup_dialog.h"
#include "generator_options_dialog.h"
#include "main_frame.h"
#include "recorder_options_dialog.h"
#include "scope_doc.h"
#include "view_options_dialog.h"

namespace {
constexpr const char* kOptions = "&Options";

// What the frame does once an option dialog has closed, whatever its result.
enum class After { Resume, InvalidateThenResume };

Command optionDialog(CMainFrame& frame, CommandText text, int order, bool (*run)(QWidget*),
                     After after) {
    return {.text = std::move(text), .menu = {kOptions, 1, order}, .run = [&frame, run, after] {
                frame.withAcquisitionPaused([&frame, run, after] {
                    run(&frame);
                    if (after == After::InvalidateThenResume) frame.invalidateView();
                });
            }};
}
} // namespace

std::vector<Command> optionsCommands(CMainFrame& frame) {
    return {
        // A new length is a step of the history; everything is refreshed, since it may change.
        // A device's or a file's capture may be as long as the memory allows; the synthesiser
        // keeps its lists.
        {.text = {cmd::BufferOptions, "&Buffer", "Buffer Options", "Buffer Options", {}},
         .menu = {kOptions, 1, 10},
         .run =
             [&frame] {
                 frame.withAcquisitionPaused([&frame] {
                     const bool longCapture =
                         !theDeviceChoice.builtIn() || frame.document().captureFromFile();
                     runBufferSetupDialog(&frame, longCapture ? std::optional(captureLimit())
                                                              : std::nullopt);
                     frame.refreshAll();
                 });
             }},
        optionDialog(frame,
                     {cmd::RecorderOptions, "Recorder", "Recorder Options", "Recorder Options", {}},
                     20, runRecorderOptionsDialog, After::Resume),
        optionDialog(
            frame,
            {cmd::GeneratorOptions, "Generator", "Generator Options", "Generator Options", {}}, 30,
            runGeneratorOptionsDialog, After::Resume),
        // After Cancel the acquisition stays stopped: the device may no longer be what it was.
        {.text = {cmd::HardwareOptions, "Hardware", "Hardware Options", "Hardware Options", {}},
         .menu = {kOptions, 1, 40},
         .run =
             [&frame] {
                 frame.acquisition().pauseAcquisition();
                 if (!runDeviceSetupDialog(&frame)) return;
                 // The Clock list offers the rates of the source chosen now.
                 frame.reloadModeBar();
                 frame.acquisition().resumeAcquisition();
             }},
        optionDialog(frame, {cmd::ViewOptions, "View", "View Options", "View Options", {}}, 50,
                     runViewOptionsDialog, After::InvalidateThenResume),
        optionDialog(frame, {cmd::ColorOptions, "Colors", "", "", {}}, 60, runColorsDialog,
                     After::InvalidateThenResume),
    };
}

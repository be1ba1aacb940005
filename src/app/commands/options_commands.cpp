#include "buffer_setup_dialog.h"
#include "colors_dialog.h"
#include "command_ids.h"
#include "device_setup_dialog.h"
#include "generator_options_dialog.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "recorder_options_dialog.h"
#include "view_options_dialog.h"

namespace {
// What the frame does once an option dialog has closed, whatever its result.
enum class After { Resume, InvalidateThenResume, RefreshThenResume };

void addOptionDialog(CommandTable& c, CMainFrame& frame, int id, bool (*run)(QWidget*),
                     After after) {
    c.setHandler(id, CommandOwner::Frame, [&frame, run, after] {
        frame.withAcquisitionPaused([&frame, run, after] {
            run(&frame);
            if (after == After::InvalidateThenResume) frame.invalidateView();
            if (after == After::RefreshThenResume) frame.refreshAll();
        });
    });
}
} // namespace

void registerOptionsCommands(CommandTable& c, CMainFrame& frame) {
    addOptionDialog(c, frame, cmd::BufferOptions, runBufferSetupDialog, After::RefreshThenResume);
    addOptionDialog(c, frame, cmd::RecorderOptions, runRecorderOptionsDialog, After::Resume);
    addOptionDialog(c, frame, cmd::GeneratorOptions, runGeneratorOptionsDialog, After::Resume);
    addOptionDialog(c, frame, cmd::ViewOptions, runViewOptionsDialog, After::InvalidateThenResume);
    addOptionDialog(c, frame, cmd::ColorOptions, runColorsDialog, After::InvalidateThenResume);
    // After Cancel the acquisition stays stopped: the device may no longer be what it was.
    c.setHandler(cmd::HardwareOptions, CommandOwner::Frame, [&frame] {
        AcquisitionLoop& acquisition = frame.acquisition();
        acquisition.pauseAcquisition();
        if (runDeviceSetupDialog(&frame)) acquisition.resumeAcquisition();
    });
}

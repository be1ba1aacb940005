#include "command_ids.h"
#include "main_frame.h"
#include "menu_commands.h"
#include "scope_view.h"
#include "spectrum_bar.h"

#include <QDockWidget>
#include <QStatusBar>
#include <QToolBar>

void registerViewCommands(CommandTable& c, CMainFrame& frame) {
    using Owner = CommandOwner;
    CScopeView* view = frame.view();
    c.setHandler(cmd::ZoomMin, Owner::View, [view] { view->zoomMin(); });
    c.setHandler(cmd::Zoom100, Owner::View, [view] { view->zoom100(); });
    c.setHandler(cmd::ZoomMax, Owner::View, [view] { view->zoomMax(); });
    c.setHandler(cmd::ViewSelection, Owner::View, [view] { view->viewSelection(); });
    c.setEnableRule(cmd::ViewSelection, [view] { return view->canViewSelection(); });
    c.setHandler(cmd::PrevPulse, Owner::View, [view] { view->prevPulse(); });
    c.setHandler(cmd::NextPulse, Owner::View, [view] { view->nextPulse(); });
    c.setHandler(cmd::ZoomIn, Owner::Frame, [view] { view->zoomIn(); });
    c.setHandler(cmd::ZoomOut, Owner::Frame, [view] { view->zoomOut(); });
    c.setHandler(cmd::Update, Owner::Frame, [&frame] { frame.refreshAll(); });

    auto toggle = [&c, &frame](int id, QWidget* bar) {
        c.setHandler(id, Owner::Frame, [&frame, bar] { frame.toggleBar(bar); });
        c.setCheckRule(id, [bar] { return bar->isVisible(); });
    };
    toggle(cmd::ToggleToolBar, frame.toolBar());
    toggle(cmd::ToggleStatusBar, frame.statusBar());
    toggle(cmd::ToggleModeBar, frame.modeBar());
    // Showing and hiding both recompute the spectrum.
    CSpectrumBar* spectrum = frame.spectrumBar();
    c.setHandler(cmd::ToggleSpectrum, Owner::Frame, [&frame, spectrum] {
        frame.toggleBar(spectrum);
        spectrum->refreshSpectrum();
    });
    c.setCheckRule(cmd::ToggleSpectrum, [spectrum] { return spectrum->isVisible(); });
    toggle(cmd::ToggleDecoderBar, frame.decoderBar());
}

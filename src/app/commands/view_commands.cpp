/*
 * Lists the commands that show and hide bars, zoom and move the view, and step between pulses.
 * Three small helpers build the repeated shapes: barToggle for a bar with a check mark,
 * viewCommand for the zoom submenu, and onView for a handler that calls one method of the view.
 * Handlers and rules look up the view or bar through the frame when they are called, so building
 * the list touches neither.
 */
#include "command.h"
#include "decoded_bar.h"
#include "main_frame.h"
#include "scope_view.h"
#include "spectrum_bar.h"

#include <QDockWidget>
#include <QStatusBar>
#include <QToolBar>

namespace {
constexpr const char* kView = "&View";
// The slash separates menu levels. stepName relies on it too, taking the part after the last slash
// as a prefix.
constexpr const char* kZoom = "&View/&Zoom";

// A command of the view that names itself in its prompt and tool tip alike.
Command viewCommand(int id, const char* caption, const char* prompt, MenuSlot menu,
                    std::function<void()> run) {
    // The prompt fills both the third and the fourth text. The empty braces mean no shortcut, so a
    // command that needs one, such as Zoom Fit, is written out in full.
    return {.text = {id, caption, prompt, prompt, {}},
            .menu = menu,
            .owner = CommandOwner::View,
            .run = std::move(run)};
}

// Shows a hidden bar and hides a shown one; checked while shown.
Command barToggle(CMainFrame& frame, CommandText text, MenuSlot menu,
                  std::function<QWidget*()> bar) {
    // Both lambdas keep a copy of the lookup function, not the bar's pointer, and use its result
    // without a test, so it must return a bar whenever the command runs or its check mark is
    // refreshed. Qt's isVisible() is also false while a parent is hidden, so a bar counts as
    // unchecked as long as the main window is not shown.
    return {.text = std::move(text),
            .menu = menu,
            .run = [&frame, bar] { frame.toggleBar(bar()); },
            .checked = [bar] { return bar()->isVisible(); }};
}
} // namespace

std::vector<Command> viewCommands(CMainFrame& frame) {
    using Owner = CommandOwner;
    // Fits only methods without arguments or result. Logic Lanes has to pass a bool to
    // setLogicLanes and so has its own lambda, which reads the view's current state and sets the
    // opposite; its check rule reads the same state, so no second copy can drift from it.
    auto onView = [&frame](void (CScopeView::*call)()) {
        // The method pointer is copied and the frame is held by reference, so the handler stays
        // valid after onView itself is gone.
        return [&frame, call] { (frame.view()->*call)(); };
    };
    // The menu slot, not the place in this list, names the menu: two of the bar toggles go under
    // Decoder. Entries without a slot are reached by toolbar button or key alone.
    return {
        barToggle(
            frame,
            {cmd::ToggleToolBar, "&Toolbar", "Show or hide the toolbar", "Toggle ToolBar", {}},
            {kView, 1, 10}, [&frame] { return frame.toolBar(); }),
        barToggle(frame,
                  {cmd::ToggleStatusBar,
                   "&Status Bar",
                   "Show or hide the status bar",
                   "Toggle StatusBar",
                   {}},
                  {kView, 1, 20}, [&frame] { return frame.statusBar(); }),
        barToggle(frame, {cmd::ToggleModeBar, "Mode Bar", "", "", {}}, {kView, 1, 30},
                  [&frame] { return frame.modeBar(); }),
        // A bar of the Decoder menu, toggled as the others are.
        barToggle(frame, {cmd::ToggleDecoderBar, "Decoder Bar", "", "", {}}, {"&Decoder", 2, 10},
                  [&frame] { return frame.decoderBar(); }),
        barToggle(frame,
                  {cmd::ToggleDecodedBar, "Decoded Bar", "The decoded data as a table", "", {}},
                  {"&Decoder", 2, 20}, [&frame] { return frame.decodedBar(); }),
        // Showing and hiding both recompute the spectrum.
        {.text = {cmd::ToggleSpectrum, "Spectrum", "Spectrum view", "Spectrum view", {}},
         .menu = {kView, 1, 40},
         .run =
             [&frame] {
                 // The toggle comes first, so the spectrum is refreshed with the bar already in
                 // its new state. This second call is why the entry does not use barToggle.
                 frame.toggleBar(frame.spectrumBar());
                 frame.spectrumBar()->refreshSpectrum();
             },
         .checked = [&frame] { return frame.spectrumBar()->isVisible(); }},
        {.text = {cmd::LogicLanes,
                  "Logic Lanes",
                  "Show each channel in a lane of its own",
                  "Logic Lanes",
                  {}},
         .menu = {kView, 1, 50},
         .owner = Owner::View,
         .run = [&frame] { frame.view()->setLogicLanes(!frame.view()->logicLanes()); },
         .checked = [&frame] { return frame.view()->logicLanes(); },
         .tool = ToolButton{7, 10, ToolIcon::LogicLanes}},
        viewCommand(cmd::ZoomMin, "Min", "Zoom min", {kZoom, 1, 10}, onView(&CScopeView::zoomMin)),
        viewCommand(cmd::Zoom100, "100%", "Zoom 100%", {kZoom, 1, 20},
                    onView(&CScopeView::zoom100)),
        viewCommand(cmd::ZoomMax, "Max", "Zoom max", {kZoom, 1, 30}, onView(&CScopeView::zoomMax)),
        {.text = {cmd::ZoomFit, "Zoom Fit\tF", "Show the whole capture", "Zoom Fit",
                  keys({Qt::Key_F})},
         .menu = {kView, 2, 15},
         .owner = Owner::View,
         .run = onView(&CScopeView::zoomFit)},
        {.text = {cmd::ViewSelection, "View Selection", "View Selection", "View Selection", {}},
         .menu = {kView, 2, 20},
         .owner = Owner::View,
         .run = onView(&CScopeView::viewSelection),
         .enabled = [&frame] { return frame.view()->canViewSelection(); }},
        {.text = {cmd::Update, "Update", "", "", {}},
         .menu = {kView, 2, 30},
         .run = [&frame] { frame.refreshAll(); }},
        // The toolbar's zoom steps and pulse steps have no menu item.
        {.text = {cmd::ZoomOut, "Zoom-", "Zoom-", "Zoom-", {}},
         .run = onView(&CScopeView::zoomOut),
         .tool = ToolButton{4, 10, ToolIcon::ZoomOut}},
        {.text = {cmd::ZoomIn, "Zoom+", "Zoom+", "Zoom+", {}},
         .run = onView(&CScopeView::zoomIn),
         .tool = ToolButton{4, 20, ToolIcon::ZoomIn}},
        {.text = {cmd::PrevPulse, "Prev. Pulse", "Prev. Pulse", "Prev. Pulse", {}},
         .owner = Owner::View,
         .run = onView(&CScopeView::prevPulse),
         .tool = ToolButton{5, 10, ToolIcon::PrevPulse}},
        {.text = {cmd::NextPulse, "Next Pulse", "Next Pulse", "Next Pulse", {}},
         .owner = Owner::View,
         .run = onView(&CScopeView::nextPulse),
         .tool = ToolButton{5, 20, ToolIcon::NextPulse}},
        // Known to the keys, handled by nothing.
        {.text = {cmd::PreviousPane, "Previous Pane", "Switch back to the previous window pane",
                  "Previous Pane", keys({Qt::SHIFT | Qt::Key_F6})}},
    };
}

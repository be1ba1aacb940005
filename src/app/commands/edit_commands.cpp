/*
 * Builds the records of the Edit menu and the handlers behind them. Most handlers that change
 * samples pass the Redraw they get to the frame's finishEdit, while undo and redo show the
 * restored range and refresh everything. The selection, the samples and the edit history are
 * program-wide objects, which the handlers and enable rules read at the moment they run. A record
 * with a step has its change kept for undo by whoever runs the command; the handlers here do not
 * record it themselves.
 */
#include "buffer_edits.h"
#include "clipboard_transfer.h"
#include "command.h"
#include "main_frame.h"
#include "progress_window.h"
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

#include <optional>

namespace {
constexpr const char* kEdit = "&Edit";
// The part after the slash is the submenu's title, which also goes into the undo name: caption "0"
// becomes "Fill 0".
constexpr const char* kFill = "&Edit/Fill";

// Crop works on a copy of the selection, with the int flag selActive turned into a bool and back.
void cropCapture(CMainFrame& frame) {
    SampleSelection selection{theViewState.selBegin, theViewState.selEnd,
                              theViewState.selActive != 0};
    const Redraw redraw = crop(selection);
    // Written back before the refresh, so that the readouts and the redraw see the selection as
    // crop left it.
    theViewState.selBegin = selection.begin;
    theViewState.selEnd = selection.end;
    theViewState.selActive = selection.active ? 1 : 0;
    frame.refreshReadouts();
    frame.finishEdit(redraw);
}

// The dialog works on the sample buffer directly and its result is not looked at, so everything is
// refreshed however it was closed.
void listRemarksDialog(CMainFrame& frame) {
    runRemarksListDialog(&frame, theSampleBuffer);
    frame.refreshAll();
}

// The patterns are references into the frame, so what the dialog leaves in them is there for the
// next search. An empty first pattern ends the command without a search; an empty second one is
// still parsed and passed on.
void runSearch(CMainFrame& frame) {
    std::string& state1 = frame.searchPattern1;
    std::string& state2 = frame.searchPattern2;
    if (!runSearchStateDialog(&frame, state1, state2) || state1.empty()) return;
    searchState(theSampleBuffer, parseStatePattern(state1), parseStatePattern(state2));
    frame.refreshReadouts();
    frame.refreshAll();
}

bool selectionActive() {
    return theViewState.selActive != 0;
}

// An edit that needs no dialog.
std::function<void()> edit(CMainFrame& frame, Redraw (*change)()) {
    // The frame is held by reference and must outlive the record; the function pointer is copied.
    // The change itself is made only when the command runs.
    return [&frame, change] { frame.finishEdit(change()); };
}

// One handler serves the three signal fills; the kind is bound when the record is made, and the
// dialog's Redraw goes to finishEdit as for a plain edit.
std::function<void()> signalFill(CMainFrame& frame, SignalKind kind) {
    return [&frame, kind] { frame.finishEdit(fillWithSignalDialog(&frame, kind)); };
}

// Undo or redo, in the progress window when it takes long (Stop puts the capture back as it
// was): the view shows the restored range, and everything follows the restored length.
std::function<void()>
restoreStep(CMainFrame& frame, std::optional<StoreRange> (EditHistory::*move)(const WorkProgress&),
            const char* title, const char* label) {
    // Title and label are kept as bare pointers, so they must outlive the record, as the string
    // literals given below do.
    return [&frame, move, title, label] {
        // Declared outside the block so that it outlives the progress window, which is gone before
        // the view is redrawn.
        std::optional<StoreRange> range;
        {
            ProgressWindow window(&frame, QString::fromUtf8(title), QString::fromUtf8(label));
            range = (theEditHistory.*move)(window.progress());
        }
        // Without a range there is nothing to show, so the view and the bars are left alone.
        if (!range) return;
        frame.view()->showRestored(*range);
        frame.refreshAll();
    };
}

// "&Undo NAME\tCtrl+Z" while a step can be undone (name gives it), else the caption as it is.
std::function<QString(const char*)> stepCaption(std::string (EditHistory::*name)() const) {
    // The history is asked at each call, not when the record is made, so the menu text follows the
    // latest step.
    return [name](const char* caption) {
        QString text = QString::fromUtf8(caption);
        const std::string step = (theEditHistory.*name)();
        // The name goes in before the tab that parts the caption from its key hint: in
        // "&Undo\tCtrl+Z" the tab is at 5, and step "Fill 0" gives "&Undo Fill 0\tCtrl+Z". A
        // caption used here therefore needs a tab; without one indexOf gives -1.
        if (!step.empty()) text.insert(text.indexOf('\t'), ' ' + QString::fromStdString(step));
        return text;
    };
}

bool canUndo() {
    return theEditHistory.canUndo();
}

bool canRedo() {
    return theEditHistory.canRedo();
}

// Edit > Invert works on the buffer size, and undoes itself; Fill 0 sets it.
StoreRange bufferSpan() {
    // UndoStep holds this function rather than a range, so the span can be taken when the step is
    // run and follows the current buffer size.
    return {0, editSpan()};
}
} // namespace

// Undo and Redo carry no step, since running them must not add to the history they move through. A
// plain UndoStep{} covers the whole store, for edits whose extent is not narrowed here. Invert
// gives its span and is marked selfInverse, so no bytes are kept; Fill 0 keeps the whole-store
// range but names the positions it sets before reading any.
std::vector<Command> editCommands(CMainFrame& frame) {
    using Owner = CommandOwner;
    // The fields set in a record must keep the order in which Command declares them, as designated
    // initializers require; fields left out take their defaults, so a record without an enable
    // rule is enabled while handled.
    return {
        {.text = {cmd::Undo, "&Undo\tCtrl+Z", "Undo the last action", "Undo",
                  keys({Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace})},
         .menu = {kEdit, 1, 10},
         .run = restoreStep(frame, &EditHistory::undo, "Undo", "Undoing..."),
         .enabled = canUndo,
         .caption = stepCaption(&EditHistory::undoName)},
        {.text = {cmd::Redo, "&Redo\tCtrl+Y", "Redo the previously undone action", "Redo",
                  keys({Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z})},
         .menu = {kEdit, 1, 20},
         .run = restoreStep(frame, &EditHistory::redo, "Redo", "Redoing..."),
         .enabled = canRedo,
         .caption = stepCaption(&EditHistory::redoName)},
        {.text = {cmd::Cut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard", "Cut",
                  keys({Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete})},
         .menu = {kEdit, 2, 10},
         .owner = Owner::View,
         .run = [&frame] { frame.view()->cut(); },
         .enabled = selectionActive,
         .tool = ToolButton{2, 10, ToolIcon::Cut}},
        {.text = {cmd::Copy, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard",
                  "Copy", keys({Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert})},
         .menu = {kEdit, 2, 20},
         .owner = Owner::View,
         .run = [&frame] { frame.view()->copy(); },
         .enabled = selectionActive,
         .tool = ToolButton{2, 20, ToolIcon::Copy}},
        {.text = {cmd::Paste, "&Paste\tCtrl+V", "Insert Clipboard contents", "Paste",
                  keys({Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert})},
         .menu = {kEdit, 2, 30},
         .owner = Owner::View,
         .run = [&frame] { frame.view()->paste(); },
         .enabled = clipboardHasBlock,
         .tool = ToolButton{2, 30, ToolIcon::Paste}},
        {.text = {cmd::Crop, "Crop", "Crop", "Crop", {}},
         .menu = {kEdit, 2, 40},
         .run = [&frame] { cropCapture(frame); },
         .step = UndoStep{}},
        {.text = {cmd::Fill0, "0", "Fill with 0", "", {}},
         .menu = {kFill, 1, 10},
         .run = edit(frame, fillZero),
         .step = UndoStep{.overwritten = bufferSpan}},
        {.text = {cmd::FillSinus, "Sinus", "Sinus", "Sinus", {}},
         .menu = {kFill, 1, 20},
         .run = signalFill(frame, SignalKind::Sinus),
         .step = UndoStep{}},
        {.text = {cmd::FillMeander, "Meander", "Fill meander", "Fill meander", {}},
         .menu = {kFill, 1, 30},
         .run = signalFill(frame, SignalKind::Meander),
         .step = UndoStep{}},
        {.text = {cmd::FillTriangle, "Triangle", "Fill Triangle", "Fill Triangle", {}},
         .menu = {kFill, 1, 40},
         .run = signalFill(frame, SignalKind::Triangle),
         .step = UndoStep{}},
        {.text = {cmd::FillNoise, "Noise", "Fill Noise", "Fill Noise", {}},
         .menu = {kFill, 1, 50},
         .run = edit(frame, fillNoise),
         .step = UndoStep{}},
        {.text = {cmd::LoPass, "Lo-pass", "Lo-pass", "Lo-pass", {}},
         .menu = {"&Edit/Filter", 1, 10},
         .run = edit(frame, lowPass),
         .step = UndoStep{}},
        {.text = {cmd::Invert, "Invert", "", "", {}},
         .menu = {kEdit, 3, 30},
         .run = edit(frame, invert),
         .step = UndoStep{bufferSpan, true}},
        {.text = {cmd::Expand, "Expand", "", "", {}},
         .menu = {kEdit, 3, 40},
         .run = edit(frame, expand),
         .step = UndoStep{}},
        {.text = {cmd::Compress, "Compress", "", "", {}},
         .menu = {kEdit, 3, 50},
         .run = edit(frame, compress),
         .step = UndoStep{}},
        {.text = {cmd::Resample, "Resample", "Resample", "Resample", {}},
         .menu = {kEdit, 3, 60},
         .run = [&frame] { frame.finishEdit(resampleWithDialog(&frame)); },
         .step = UndoStep{}},
        {.text = {cmd::Remarks, "Remarks", "Remark List", "Remark List", {}},
         .menu = {kEdit, 4, 10},
         .run = [&frame] { listRemarksDialog(frame); },
         .enabled = [] { return theSettings.remarksEnabled != 0; }},
        {.text = {cmd::Search, "Search", "Search", "Search", {}},
         .menu = {kEdit, 4, 20},
         .run = [&frame] { runSearch(frame); }},
    };
}

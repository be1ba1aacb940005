#include "decoder_commands.h"

#include "app_paths.h"
#include "command.h"
#include "config_registers_dialog.h"
#include "configuration_command.h"
#include "decoded_bar.h"
#include "decoded_export.h"
#include "decoded_table.h"
#include "decoder_bar.h"
#include "decoder_channels_dialog.h"
#include "decoder_options.h"
#include "decoder_options_dialog.h"
#include "decoder_pins.h"
#include "decoder_run.h"
#include "file_prompt.h"
#include "log_view.h"
#include "log_window.h"
#include "main_frame.h"
#include "progress_window.h"
#include "protocol_choice.h"
#include "protocol_dialog.h"
#include "report_box.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "select_type_dialog.h"
#include "settings_record.h"
#include "view_state.h"

#include <QApplication>
#include <QInputDialog>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr const char* kDecoder = "&Decoder";

// Whether "Decode" can run: the engine was built and the chip or protocol names a stack.
bool decodeEnabled() {
    return decodingBuiltIn() && !decodeStack().empty();
}

// Declares the pins of the stack Decode runs before they are assigned or used, a protocol's
// with the channels they were given; false after showing the engine's error. True without a
// stack.
bool declareDecodePins() {
    const std::string stack = decodeStack();
    if (stack.empty() || !decodingBuiltIn()) return true;
    std::string error;
    std::vector<DecoderChannel> channels;
    if (declareStackPins(stack, channels, error)) {
        if (!theProtocolChoice.current.empty()) applyPinChannels(theProtocolChoice.pins);
        return true;
    }
    ReportBox(box::IconError, "%s", error.c_str());
    return false;
}

// Decoder Setup for the stack Decode runs; a protocol keeps the channels it is given.
void setUpDecodePins(CMainFrame& frame) {
    if (!declareDecodePins() || !runDecoderChannelsDialog(&frame)) return;
    if (!theProtocolChoice.current.empty()) theProtocolChoice.pins = pinChannelsText();
}

// The Protocol dialog over the library's decoders; the stack after OK, none after Cancel or
// when the library cannot list its decoders.
std::optional<std::string> chooseStack(CMainFrame& frame, const QString& caption,
                                       const std::string& stack,
                                       const std::vector<std::string>& recent) {
    std::string error;
    std::vector<DecoderInfo> decoders;
    DecodingEngine* engine = decodingEngine(error);
    if (!engine || !engine->decoders(decoders, error)) {
        ReportBox(box::IconError, "%s", error.c_str());
        return std::nullopt;
    }
    CProtocolDialog dialog(&frame, caption, std::move(decoders), stack, recent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.stack();
}

// Protocol...: any stack, which Decode then runs, its channels assigned as Decoder Setup does.
void chooseProtocolStack(CMainFrame& frame) {
    const std::vector<std::string>& recent = theProtocolChoice.recent;
    const std::string shown = !theProtocolChoice.current.empty() ? theProtocolChoice.current
                              : recent.empty()                   ? std::string()
                                                                 : recent.front();
    const std::optional<std::string> stack =
        chooseStack(frame, QStringLiteral("Protocol"), shown, recent);
    if (!stack) return;
    chooseProtocol(*stack);
    setUpDecodePins(frame);
}

// Protocol Options...: the chosen chip's stack in the same form, kept for this user.
void chooseChipOptions(CMainFrame& frame) {
    const std::string chip = chosenChipName();
    const std::optional<std::string> stack = chooseStack(frame, QStringLiteral("Protocol Options"),
                                                         chipStack(chip, chosenChipStack()), {});
    if (!stack) return;
    theProtocolChoice.chipOptions[chip] = *stack;
    chooseChip();
    declareDecodePins();
}

QString nothingDecoded(const std::string& stack) {
    return QStringLiteral("Nothing decoded by ") + QString::fromStdString(stack);
}

// Shows the bar, then puts the listing into its log: after it with append, else in its place.
// A long listing goes on going in after this returns.
void showListing(CMainFrame& frame, const QString& listing, bool append) {
    CDecoderBar* bar = frame.decoderBar();
    if (bar->isHidden()) bar->show();
    if (append)
        bar->logView()->appendText(listing);
    else
        bar->setLogText(listing, 0);
    frame.refreshAll();
}

// What a decode gives the window, made on the decode's thread as they take long for a long
// capture: the run, the Decoded bar's rows, and the listing as the log takes it.
struct DecodeOutcome {
    DecoderRun run;
    DecodedTable table;
    QString listing;
};

// Decode and Run from point: runs the chosen chip's stack from sample `from` to the end of the
// capture on a thread of its own under the wait cursor, with a window to stop it when it takes
// long, and puts the listing into the log (replacing it, or after it with "Append new"). The
// engine's errors are shown in a message box; a stopped decode changes nothing.
void runDecode(CMainFrame& frame, std::uint64_t from) {
    if (!decodeEnabled()) return;
    const std::string stack = decodeStack();
    const bool append = theSettings.decoderAppendNew != 0;
    DecodeOutcome outcome;
    frame.withAcquisitionPaused([&] {
        // All the decode's thread reads is taken here, once a frame under way has ended, and
        // the samples stay as they are: no command runs and no device frame arrives meanwhile.
        // The lanes and the table show all annotations.
        const PreparedListing prepared =
            prepareListing(decodeSubject(), stack, from, currentListingOptions(),
                           {AnnotationSelection::Scope::All, {}, true});
        ProgressWindow window(&frame, QStringLiteral("Decode"), QStringLiteral("Decoding..."));
        window.runAside([&](const WorkProgress& progress) {
            outcome.run = runPreparedListing(prepared, progress);
            if (!outcome.run.ok) return;
            outcome.table.setStore(outcome.run.annotations);
            outcome.listing = QString::fromStdString(outcome.run.listing);
            // An empty log after a decode with the wrong chip or pins would say nothing at all.
            if (outcome.run.nothingDecoded)
                outcome.listing += nothingDecoded(stack) + QLatin1Char('\n');
        });
    });
    const DecoderRun& run = outcome.run;
    if (run.stopped) {
        frame.setStatusText(QStringLiteral("Decode stopped"));
        return;
    }
    if (!run.ok) {
        ReportBox(box::IconError, "%s", run.error.c_str());
        return;
    }
    theDecodedAnnotations = run.annotations;
    frame.decodedBar()->setTable(std::move(outcome.table));
    frame.view()->setAnnotations(theDecodedAnnotations);
    showListing(frame, outcome.listing, append);
    if (run.nothingDecoded) frame.setStatusText(nothingDecoded(stack));
    if (!run.problems.empty()) frame.setStatusText(QString::fromStdString(run.problems));
}

QString logFolder(CMainFrame& frame);

// Export Decoded...: the Decoded bar's rows as CSV or JSON.
void exportDecoded(CMainFrame& frame) {
    const DecodedTable& table = frame.decodedBar()->table();
    if (!table.store()) return;
    const auto choice =
        frame.logFilePrompt().saveFile(&frame, kExportDecodedFilter, logFolder(frame));
    if (!choice) return;
    const std::string path = decodedFileName(choice->path.toStdString(), choice->filterIndex);
    const std::string text = exportsJson(choice->filterIndex)
                                 ? decodedJson(*table.store(), table.rows(), theSettings.clockHz)
                                 : decodedCsv(*table.store(), table.rows());
    writeLogFile(path, text);
}

// Find Decoded: the next annotation after the cursor holding a text, asked for each time with
// the last one offered.
void findDecodedText(CMainFrame& frame) {
    static QString last;
    const std::shared_ptr<const AnnotationStore> store = theDecodedAnnotations;
    if (!store) return;
    bool ok = false;
    const QString needle =
        QInputDialog::getText(&frame, QStringLiteral("Find Decoded"),
                              QStringLiteral("Text or class:"), QLineEdit::Normal, last, &ok);
    if (!ok) return;
    last = needle;
    const std::optional<std::uint32_t> found =
        findDecoded(*store, theViewState.cursorSample, needle.toStdString());
    if (!found) {
        frame.setStatusText(QStringLiteral("Not found in the decoded data: ") + needle);
        return;
    }
    const Annotation& a = store->annotations()[*found];
    showDecoded(frame, a.start, a.end);
    frame.decodedBar()->selectAnnotation(*found);
    frame.setStatusText(QString::fromStdString(std::to_string(a.start) + " " + store->classId(a) +
                                               " " + std::string(store->longestText(a))));
}

// The log's dialogs start where the capture dialogs do.
QString logFolder(CMainFrame& frame) {
    const std::string& folder = frame.document().lastFolder;
    return QString::fromStdString(folder.empty() ? theAppPaths.documentFolder : folder);
}

// Log files are taken as UTF-8 when they are valid UTF-8 and byte for byte as Latin-1
// otherwise, so that no byte is lost.
QString logText(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(view);
    return decoder.hasError() ? QString::fromLatin1(view) : text;
}

// Save Log: the log's plain text (UTF-8) to a file; an empty or one-character log is not
// written.
void saveLog(CMainFrame& frame) {
    const auto choice = frame.logFilePrompt().saveFile(&frame, kSaveLogFilter, logFolder(frame));
    if (!choice) return;
    const std::string path = logFileName(choice->path.toStdString(), choice->filterIndex);
    const QString text = frame.decoderBar()->logView()->getAllText();
    if (text.size() < 2) return;
    const QByteArray bytes = text.toUtf8();
    writeLogFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Open Log: a text file into the log, then the bar is shown.
void openLog(CMainFrame& frame) {
    const auto choice = frame.logFilePrompt().openFile(&frame, kOpenLogFilter, logFolder(frame));
    if (!choice) return;
    const std::optional<std::string> bytes = readLogFile(choice->path.toStdString());
    if (!bytes) return;
    // The whole file at once, shown from its start: appending it piece by piece would lay the
    // log out again for every piece.
    CDecoderBar* bar = frame.decoderBar();
    bar->logView()->setText(logText(*bytes));
    bar->show();
}

} // namespace

void showDecoded(CMainFrame& frame, std::uint64_t start, std::uint64_t end) {
    CScopeView* view = frame.view();
    const std::uint64_t length = std::max<std::uint64_t>(end, start + 1) - start;
    view->showRestored({start, view->logicLanes() ? length : 1});
    if (!view->logicLanes()) {
        theViewState.selActive = 0;
        theViewState.selBegin = theViewState.selEnd = -1;
    }
    theViewState.cursorSample = static_cast<std::int64_t>(start);
    view->invalidateView();
    frame.refreshReadouts();
}

void autorunDecoder(CMainFrame& frame) {
    if (theSettings.decoderAutorun == 0) return;
    if (decodeEnabled()) {
        runDecode(frame, 0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string listing = autorunListing();
    QApplication::restoreOverrideCursor();
    showListing(frame, QString::fromLatin1(listing), false);
}

std::vector<Command> decoderCommands(CMainFrame& frame) {
    return {
        {.text = {cmd::SelectDecoder, "Select Decoder...", "Select Decoder", "Select Decoder", {}},
         .menu = {kDecoder, 1, 10},
         .run =
             [&frame] {
                 if (!runSelectTypeDialog(&frame)) return;
                 chooseChip();
                 frame.rebuildDecoderMenu();
                 declareDecodePins();
             }},
        {.text = {cmd::Protocol,
                  "Protocol...",
                  "Decode any protocol, with its options",
                  "Protocol",
                  {}},
         .menu = {kDecoder, 1, 15},
         .run = [&frame] { chooseProtocolStack(frame); },
         .enabled = decodingBuiltIn},
        // The pins of a chip's stack are known once its first decoder is loaded.
        {.text = {cmd::DecoderSetup, "Decoder Setup...", "Decoder Setup", "Decoder Setup", {}},
         .menu = {kDecoder, 1, 20},
         .run = [&frame] { setUpDecodePins(frame); }},
        // Without a pin it would only hide and unname every channel.
        {.text = {cmd::NameChannelsFromPins, "Name Channels from Pins", "", "", {}},
         .menu = {kDecoder, 1, 30},
         .run =
             [&frame] {
                 nameChannelsFromPins();
                 frame.refreshAll();
             },
         .enabled = [] { return decoderPinCount() > 0; },
         .step = UndoStep{[] { return StoreRange{}; }}},
        {.text =
             {cmd::DecoderOptions, "Decoder Options...", "Decoder options", "Decoder options", {}},
         .menu = {kDecoder, 1, 40},
         .run = [&frame] { runDecoderOptionsDialog(&frame); }},
        {.text = {cmd::ProtocolOptions,
                  "Protocol Options...",
                  "The options of the chosen chip's decoders",
                  "Protocol Options",
                  {}},
         .menu = {kDecoder, 1, 45},
         .run = [&frame] { chooseChipOptions(frame); },
         .enabled = [] { return decodingBuiltIn() && !chosenChipStack().empty(); }},
        {.text = {cmd::Configuration, "Configuration...", "Configuration", "Configuration", {}},
         .menu = {kDecoder, 1, 50},
         .run = [&frame] { runConfiguration(&frame); },
         .enabled = configurationEnabled},
        {.text = {cmd::Decode, "Decode\tF7", "Decode", "Decode", keys({Qt::Key_F7})},
         .menu = {kDecoder, 3, 10},
         .run = [&frame] { runDecode(frame, 0); },
         .enabled = decodeEnabled},
        {.text = {cmd::RunFromPoint, "Run from point\tF8", "Run from point", "Run from point",
                  keys({Qt::Key_F8})},
         .menu = {kDecoder, 3, 20},
         .run =
             [&frame] {
                 runDecode(frame, static_cast<std::uint64_t>(
                                      std::max<std::int64_t>(theViewState.cursorSample, 0)));
             }},
        {.text = {cmd::ExportDecoded,
                  "Export Decoded...",
                  "Export the decoded data as CSV or JSON",
                  "Export Decoded",
                  {}},
         .menu = {"&File", 3, 45},
         .run = [&frame] { exportDecoded(frame); },
         .enabled = [&frame] { return frame.decodedBar()->table().store() != nullptr; }},
        {.text = {cmd::FindDecoded, "Find Decoded\tCtrl+Shift+F", "Find in the decoded data",
                  "Find Decoded", keys({Qt::CTRL | Qt::SHIFT | Qt::Key_F})},
         .menu = {"&Edit", 4, 30},
         .run = [&frame] { findDecodedText(frame); },
         .enabled = [] { return theDecodedAnnotations != nullptr; }},
        // The log's files are in the File menu.
        {.text = {cmd::OpenLog, "Open Log", "Open Log file", "Open Log file", {}},
         .menu = {"&File", 2, 10},
         .run = [&frame] { openLog(frame); }},
        {.text = {cmd::SaveLog, "Save Log", "Save Decoder Log", "Save Decoder Log", {}},
         .menu = {"&File", 2, 20},
         .run = [&frame] { saveLog(frame); }},
    };
}

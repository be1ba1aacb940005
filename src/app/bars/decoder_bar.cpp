#include "decoder_bar.h"

#include "app_paths.h"
#include "decoder_options.h"
#include "decoder_run.h"
#include "file_prompt.h"
#include "log_view.h"
#include "log_window.h"
#include "main_frame.h"
#include "report_box.h"
#include "scope_doc.h"
#include "settings_record.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QProgressDialog>
#include <QStringDecoder>

namespace {

constexpr int kLogViewId = 1057;
constexpr int kLogFontPixels = 13;

// The dialogs start where the capture dialogs do.
QString logFolder(CMainFrame& frame) {
    const std::string& folder = frame.document().lastFolder;
    return QString::fromStdString(folder.empty() ? theAppPaths.programDirectory : folder);
}

// Log files are taken as UTF-8 when they are valid UTF-8 and byte for byte as Latin-1
// otherwise, so that no byte is lost.
QString logText(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(view);
    return decoder.hasError() ? QString::fromLatin1(view) : text;
}

} // namespace

QFont logWindowFont() {
    static const QString kFace = QStringLiteral("Lucida Console");
    QFont font = QFontDatabase::families().contains(kFace)
                     ? QFont(kFace)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kLogFontPixels);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

CDecoderBar::CDecoderBar(const QString& title, QWidget* parent)
    : QDockWidget(title, parent), logView_(new CLogView(this)), logFont_(logWindowFont()),
      prompt_(std::make_unique<DialogFilePrompt>()) {
    logView_->setObjectName(QStringLiteral("LogView%1").arg(kLogViewId));
    logView_->setFont(logFont_);
    setWidget(logView_);
}

CDecoderBar::~CDecoderBar() = default;

void CDecoderBar::setFilePrompt(std::unique_ptr<FilePrompt> prompt) {
    prompt_ = std::move(prompt);
}

void CDecoderBar::setLogText(const QString& text, int scroll) {
    logView_->setText(text);
    if (scroll != 0) logView_->scrollLines(1);
}

void autorunDecoder(CMainFrame& frame) {
    if (theSettings.decoderAutorun == 0) return;
    if (decodeEnabled()) {
        runDecode(frame, 0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string listing = autorunListing();
    CDecoderBar* bar = frame.decoderBar();
    if (bar->isHidden()) bar->show();
    bar->setLogText(QString::fromLatin1(listing), 0);
    QApplication::restoreOverrideCursor();
    frame.refreshAll();
}

bool decodeEnabled() {
    return decodingBuiltIn() && !chosenChipStack().empty();
}

bool declareChosenChipPins() {
    const std::string stack = chosenChipStack();
    if (stack.empty() || !decodingBuiltIn()) return true;
    std::string error;
    std::vector<DecoderChannel> channels;
    if (declareStackPins(stack, channels, error)) return true;
    ReportBox(box::IconError, "%s", error.c_str());
    return false;
}

void runDecode(CMainFrame& frame, std::uint64_t from) {
    if (!decodeEnabled()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A decode that takes longer than a moment shows how far it is and can be stopped.
    constexpr int kProgressSteps = 1000;
    QProgressDialog progressWindow(QStringLiteral("Decoding..."), QStringLiteral("Stop"), 0,
                                   kProgressSteps, &frame);
    progressWindow.setWindowTitle(QStringLiteral("Decode"));
    progressWindow.setWindowModality(Qt::WindowModal);
    progressWindow.setMinimumDuration(500);
    progressWindow.setValue(0);
    const DecodeProgress progress = [&progressWindow](std::uint64_t done, std::uint64_t total) {
        progressWindow.setValue(
            static_cast<int>(done * kProgressSteps / std::max<std::uint64_t>(total, 1)));
        return !progressWindow.wasCanceled();
    };
    const DecoderRun run =
        runDecoder(chosenChipName(), chosenChipStack(), from, currentListingOptions(), progress);
    progressWindow.reset();
    QApplication::restoreOverrideCursor();
    if (!run.ok) {
        ReportBox(box::IconError, "%s", run.error.c_str());
        return;
    }
    CDecoderBar* bar = frame.decoderBar();
    if (bar->isHidden()) bar->show();
    const QString listing = QString::fromStdString(run.listing);
    if (theSettings.decoderAppendNew != 0)
        bar->logView()->appendText(listing);
    else
        bar->setLogText(listing, 0);
    frame.refreshAll();
}

void saveLog(CMainFrame& frame) {
    CDecoderBar* bar = frame.decoderBar();
    const auto choice = bar->filePrompt().saveFile(&frame, kSaveLogFilter, logFolder(frame));
    if (!choice) return;
    const std::string path = logFileName(choice->path.toStdString(), choice->filterIndex);
    const QString text = bar->logView()->getAllText();
    if (text.size() < 2) return;
    const QByteArray bytes = text.toUtf8();
    writeLogFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void openLog(CMainFrame& frame) {
    CDecoderBar* bar = frame.decoderBar();
    const auto choice = bar->filePrompt().openFile(&frame, kOpenLogFilter, logFolder(frame));
    if (!choice) return;
    const std::optional<std::string> bytes = readLogFile(choice->path.toStdString());
    if (!bytes) return;
    // The whole file at once, shown from its start: appending it piece by piece would lay the
    // log out again for every piece.
    bar->logView()->setText(logText(*bytes));
    bar->show();
}

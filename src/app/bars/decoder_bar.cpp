#include "decoder_bar.h"

#include "app_paths.h"
#include "decoder_options.h"
#include "file_prompt.h"
#include "log_view.h"
#include "log_window.h"
#include "main_frame.h"
#include "scope_doc.h"
#include "settings_record.h"

#include <QApplication>
#include <QFontDatabase>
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string listing = autorunListing();
    CDecoderBar* bar = frame.decoderBar();
    if (bar->isHidden()) bar->show();
    bar->setLogText(QString::fromLatin1(listing), 0);
    QApplication::restoreOverrideCursor();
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

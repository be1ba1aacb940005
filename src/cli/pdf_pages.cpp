#include "pdf_pages.h"

#include "print_page.h"
#include "print_pages.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <optional>

namespace {
QtMessageHandler qtHandler = nullptr;

// Qt's notes about the session (no runtime folder, an offscreen platform) mean nothing to a
// command-line user; the command reports its own failures. Only critical messages go on.
void criticalOnly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtHandler) qtHandler(type, context, text);
}
} // namespace

PdfResult writeCapturePdf(const std::string& path, PdfPaper paper, int dpi) {
    // Fonts and painting need an application object; a command line has no display.
    static int argc = 1;
    static char name[] = "scope-cli";
    static char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        qtHandler = qInstallMessageHandler(criticalOnly);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app.emplace(argc, argv);
    }

    PdfResult result;
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString().toStdString();
        return result;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("scope-cli"));
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(paper == PdfPaper::A4 ? QPageSize::A4 : QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        result.width = writer.width();
        result.height = writer.height();
        result.pages = capturePrintLayout(result.width, result.height).pages;
        printPages(writer, 1, result.pages);
    }
    if (!file.commit()) {
        result.error = file.errorString().toStdString();
        return result;
    }
    result.ok = true;
    return result;
}

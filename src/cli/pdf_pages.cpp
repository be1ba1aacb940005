/*
 * Lays the current capture out on pages of the chosen paper and writes them to a PDF that replaces
 * the target only once it is complete.
 */
#include "pdf_pages.h"

#include "print_page.h"
#include "print_pages.h"
#include "qt_session.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

PdfResult writeCapturePdf(const std::string& path, PdfPaper paper, int dpi) {
    const QtSession session;

    PdfResult result;
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString().toStdString();
        return result;
    }
    {
        // The inner scope destroys the writer before commit, so the end of the PDF is written
        // while the file is still open.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("scope-cli"));
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(paper == PdfPaper::A4 ? QPageSize::A4 : QPageSize::Letter));
        // Margins go to zero before width and height are read, so the layout gets the full page.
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

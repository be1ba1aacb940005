#include "view_printing.h"

#include "print_page.h"
#include "print_pages.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace {
// Lays the printer out at the resolution scope-cli prints at (a printer's highest would halve
// the lanes, which are sized in device pixels) and counts the pages. Done at every count, since
// a printer chosen in the dialog brings its own resolution.
int pageCount(QPrinter& printer) {
    printer.setResolution(kPrintDpi);
    return static_cast<int>(capturePrintLayout(printer.width(), printer.height()).pages);
}
} // namespace

void printSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

bool printCapture(QWidget* parent, QPrinter& printer, bool withDialog) {
    if (withDialog) {
        const int pages = pageCount(printer);
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, pages);
        dialog.setFromTo(1, pages);
        if (dialog.exec() != QDialog::Accepted) return false;
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
    return printJob(printer) > 0;
}

void printPreview(QWidget* parent, QPrinter& printer) {
    printer.setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [](QPrinter* target) { printJob(*target); });
    dialog.exec();
}

int printJob(QPrinter& printer) {
    // The dialog may have changed the printer or the paper: count again for what it chose.
    const int pages = pageCount(printer);
    int from = 1;
    int to = pages;
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(printer.fromPage(), 1);
        to = std::min(printer.toPage(), pages);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        to = 1;
    }
    if (from > to) return 0;
    printPages(printer, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
    return to - from + 1;
}

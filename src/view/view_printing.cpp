#include "view_printing.h"

#include "print_page.h"
#include "print_pages.h"
#include "print_preview.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <limits>

QSize printArea(QPrinter& printer) {
    // A printer's highest resolution would halve the lanes, which are sized in device pixels. Set
    // at every use, since a printer chosen in the dialog brings its own resolution.
    printer.setResolution(kPrintDpi);
    return {printer.width(), printer.height()};
}

int printPageCount(QPrinter& printer) {
    const QSize area = printArea(printer);
    const std::uint32_t pages = capturePrintLayout(area.width(), area.height()).pages;
    return static_cast<int>(std::min<std::uint32_t>(pages, std::numeric_limits<int>::max()));
}

void printSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

bool printCapture(QWidget* parent, QPrinter& printer, bool withDialog) {
    if (withDialog) {
        const int pages = printPageCount(printer);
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
    PrintPreviewWindow window(parent, printer);
    window.exec();
}

int printJob(QPrinter& printer) {
    // The dialog may have changed the printer or the paper: count again for what it chose.
    const int pages = printPageCount(printer);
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

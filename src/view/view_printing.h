// The view's print commands on a printer the caller keeps for the run, so that what Print
// Setup chose holds for every later Print and Print Preview.
#pragma once

#include <QSize>

class QPrinter;
class QWidget;

// The printer laid out at the resolution every way of printing uses (kPrintDpi): its printable
// area in pixels, and how many pages the capture takes on it (at most INT_MAX, for the dialogs'
// page boxes).
QSize printArea(QPrinter& printer);
int printPageCount(QPrinter& printer);

// Print Setup: the page set-up dialog of printer.
void printSetup(QWidget* parent, QPrinter& printer);

// Print: the print dialog with the page range 1..pages, then the chosen pages; without the
// dialog, every page. Returns whether anything was printed.
bool printCapture(QWidget* parent, QPrinter& printer, bool withDialog);

// Print Preview (PrintPreviewWindow): one page at a time, of any number; its Print... button
// prints as Print does.
void printPreview(QWidget* parent, QPrinter& printer);

// One job on printer: its page count from the printable area, the printer's range cut to it
// (every page unless a page range is chosen), and those pages drawn. Returns the pages drawn.
int printJob(QPrinter& printer);

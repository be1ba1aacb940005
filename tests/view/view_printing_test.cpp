/*
 * Tests that a capture is paged, printed and previewed correctly, from single pixels up to
 * thousands of pages. The fixture fills the global sample buffer and settings, and every page
 * count is then checked against the one the layout gives for the same globals, so a test sets zoom
 * and length before asking for it. Printing is verified by reading the page count back from the
 * written PDF. Dialog tests register a handler first and then make the call that opens the dialog,
 * because the handler runs while that call is still waiting.
 */
#include "view_printing.h"

#include "print_page.h"
#include "print_preview.h"
#include "qt_canvas.h"
#include "test_canvas.h"
#include "view_globals.h"

#include "dialog_driver.h"
#include "temp_dir.h"

#include <QAbstractPrintDialog>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

Rgb rgbAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    // Red goes in the lowest byte, the reverse of QRgb: red 0x12, green 0x34, blue 0x56 becomes
    // 0x563412.
    return static_cast<Rgb>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

// The /Count of the page tree: how many pages a PDF holds.
int pdfPageCount(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 maps every byte to one character, so the binary streams in the PDF cannot upset the
    // search.
    const QString text = QString::fromLatin1(file.readAll());
    const auto match =
        QRegularExpression("/Type /Pages\\s*/Kids\\s*\\[[^\\]]*\\]\\s*/Count (\\d+)").match(text);
    // -1 stands for an unreadable file or no page tree, and so never equals a real count.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class ViewPrintingTest : public ViewGlobals {
protected:
    void SetUp() override {
        ViewGlobals::SetUp();
        resetChannelSettings();
        // The product wraps at 32 bits and its top byte is the sample, cut to the low four bits
        // unless i is a multiple of 7. Sample 1 is 0x9E & 0x0F = 0x0E, while sample 7 keeps its
        // whole byte, 0x53. The upper four channels therefore change far less often than the lower
        // ones.
        for (std::uint32_t i = 0; i < 20000; ++i)
            theSampleBuffer.setSample(i, (i * 2654435761u) >> 24 & (i % 7 ? 0x0F : 0xFF));
        theSampleBuffer.length = 20000;
        theSettings.zoom = 1024; // 32 pixels per sample: some ten pages
    }
    void TearDown() override { resetChannelSettings(); }

    // A PDF printer with margins of its own, so that W and H are its printable area.
    void pdfPrinter(QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
    // Pages are laid out at 600 dpi whatever the printer offers.
    static std::uint32_t expectedPages(const QPrinter& printer) {
        // Taken from the page layout, not from the printer's resolution: A5 less its 10 mm margins
        // is 128 by 190 mm, roughly 3020 by 4490 pixels.
        const QRect area = printer.pageLayout().paintRectPixels(600);
        return capturePrintLayout(area.width(), area.height()).pages;
    }

    TempDir dir;
    // Must stay below dir, since members are initialised in order of declaration and this one uses
    // it.
    std::string pdf = dir.file("out.pdf");
};

TEST_F(ViewPrintingTest, QtPageHasThePixelsOfThePixelArrayPage) {
    theSettings.gridShow = 1;
    theSettings.zoom = 128;
    theSettings.channelCount = 4;
    theChannelSettings[1].enabled = 0;
    constexpr int kWidth = 1300;
    constexpr int kHeight = 1000;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Grey, so that a spot the page leaves unpainted is not mistaken for white paper.
    image.fill(QColor(0x5A, 0x5A, 0x5A));
    {
        // The inner block destroys the canvas before the image's pixels are read.
        QtCanvas canvas(image, QApplication::font());
        drawPrintPage(canvas, 3);
    }
    TestCanvas reference(kWidth, kHeight);
    drawPrintPage(reference, 3);
    // Texts are the font's own pixels: the comparison starts right of the label cells and
    // leaves out the times of the axis in each row's empty lane, right of its first tick.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 499; x < kWidth; ++x)
            if (y % 450 < 360 || x < 508) {
                // At y = 460 the remainder is 10, so every x from 499 is compared; at y = 400 only
                // 499 to 507 are.
                ASSERT_EQ(rgbAt(image, x, y), reference.pixel(x, y)) << x << "," << y;
            }
}

TEST_F(ViewPrintingTest, PrintWithoutDialogPrintsEveryPage) {
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer);
    const std::uint32_t pages = expectedPages(printer);
    // With a single page, a job that stopped after the first would pass too.
    ASSERT_GT(pages, 1u);
    EXPECT_TRUE(printCapture(nullptr, printer, false));
    EXPECT_EQ(pdfPageCount(pdf), static_cast<int>(pages));
}

TEST_F(ViewPrintingTest, PagesAreLaidOutAt600DpiAsScopeCliDoes) {
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer);
    // A resolution other than 600, so that the check below shows printJob setting it itself.
    printer.setResolution(1200);
    const int pages = static_cast<int>(expectedPages(printer));
    EXPECT_EQ(printJob(printer), pages);
    EXPECT_EQ(printer.resolution(), 600);
    EXPECT_EQ(pdfPageCount(pdf), pages);
}

TEST_F(ViewPrintingTest, APageRangeIsCutToThePages) {
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer);
    const int pages = static_cast<int>(expectedPages(printer));
    printer.setPrintRange(QPrinter::PageRange);
    // With 10 pages the range 2 to 15 is cut to 2 to 10, which makes 9.
    printer.setFromTo(2, pages + 5);
    EXPECT_EQ(printJob(printer), pages - 1);
    EXPECT_EQ(pdfPageCount(pdf), pages - 1);

    // A range wholly past the end prints nothing; it is not pulled back to the last page.
    printer.setFromTo(pages + 1, pages + 2);
    EXPECT_EQ(printJob(printer), 0);
}

TEST_F(ViewPrintingTest, PrintDialogOffersOneToPagesAndCancelPrintsNothing) {
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer);
    const int pages = static_cast<int>(expectedPages(printer));
    whenModal([pages](QWidget& dialog) {
        auto* print = qobject_cast<QAbstractPrintDialog*>(&dialog);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->minPage(), 1);
        EXPECT_EQ(print->maxPage(), pages);
        EXPECT_EQ(print->fromPage(), 1);
        EXPECT_EQ(print->toPage(), pages);
        print->reject();
    });
    EXPECT_FALSE(printCapture(nullptr, printer, true));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

TEST_F(ViewPrintingTest, PreviewCountsEveryPageAndDrawsOnlyThoseShown) {
    QPrinter printer(QPrinter::HighResolution);
    const int pages = static_cast<int>(expectedPages(printer));
    // The first, last and last but one must be different pages for the count of three drawings
    // below.
    ASSERT_GT(pages, 2);
    // A range left from an earlier print does not shorten the preview.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, 1);
    whenModal([pages](QWidget& dialog) {
        auto* preview = dynamic_cast<PrintPreviewWindow*>(&dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->pageCount(), pages);
        EXPECT_EQ(preview->shownPage(), 1);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("PageBox")->maximum(), pages);
        // A number past the end shows the last page.
        preview->showPage(pages + 5);
        EXPECT_EQ(preview->shownPage(), pages);
        dialogButton(dialog, "Previous")->click();
        EXPECT_EQ(preview->shownPage(), pages - 1);
        // Page 1 on opening, then the last, then the one before it.
        EXPECT_EQ(preview->pagesDrawn(), 3);
        dialog.close();
    });
    printPreview(nullptr, printer);
}

// 10^8 samples at zoom 1: many thousands of pages in the print dialog's range and the preview,
// which draws the last one as it draws the first.
TEST_F(ViewPrintingTest, ALongCaptureTakesThousandsOfPages) {
    constexpr std::uint32_t n = 100'000'000;
    ASSERT_TRUE(theSampleBuffer.holdCapture(n));
    // Only the tail is written, as only the last page's picture is examined.
    for (std::uint32_t i = n - 5000; i < n; ++i) theSampleBuffer.setSample(i, i & 0xFF);
    theSampleBuffer.length = n;
    theSettings.zoom = 128;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer);
    const int pages = static_cast<int>(expectedPages(printer));
    EXPECT_GT(pages, 5000);

    whenModal([pages](QWidget& dialog) {
        auto* print = qobject_cast<QAbstractPrintDialog*>(&dialog);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->maxPage(), pages);
        EXPECT_EQ(print->toPage(), pages);
        print->reject();
    });
    EXPECT_FALSE(printCapture(nullptr, printer, true));

    QImage last;
    whenModal([pages, &last](QWidget& dialog) {
        auto* preview = dynamic_cast<PrintPreviewWindow*>(&dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->pageCount(), pages);
        dialog.findChild<QSpinBox*>("PageBox")->setValue(pages);
        EXPECT_EQ(preview->shownPage(), pages);
        // Page 1 and the last: jumping there draws none of the pages between.
        EXPECT_EQ(preview->pagesDrawn(), 2);
        // Grabbed before the dialog closes; last outlives the handler because printPreview returns
        // within this scope.
        last = dialog.findChild<QWidget*>("PreviewPage")->grab().toImage();
        dialog.close();
    });
    printPreview(nullptr, printer);
    // The last page shows the capture's end: dark trace pixels on the white page.
    ASSERT_FALSE(last.isNull());
    int dark = 0;
    // Each comparison adds 0 or 1, so dark counts the pixels with a grey level below 100.
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x) dark += qGray(last.pixel(x, y)) < 100;
    EXPECT_GT(dark, 100);
}

} // namespace

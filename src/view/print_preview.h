// Print Preview for captures of any length: one page at a time, drawn when it is shown and never
// before, so that thousands of pages open as fast as one. The page box and the buttons step
// through them; Print... opens the print dialog as File > Print does.
#pragma once

#include <QDialog>
#include <QPicture>

class QLabel;
class QPrinter;
class QSpinBox;

class PrintPreviewWindow : public QDialog {
public:
    PrintPreviewWindow(QWidget* parent, QPrinter& printer);

    QPrinter& printer() const { return printer_; }
    int pageCount() const { return pages_; }
    int shownPage() const { return shown_; }
    // Shows page (cut to 1..pageCount), drawing it unless it is shown already.
    void showPage(int page);
    // Pages drawn since the window opened.
    int pagesDrawn() const { return drawn_; }

private:
    class PageView;

    QPrinter& printer_;
    int pages_ = 1;
    int shown_ = 0;
    int drawn_ = 0;
    QPicture picture_;
    PageView* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
};

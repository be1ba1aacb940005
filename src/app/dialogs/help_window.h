// The program's manual (the README) in a window of its own beside the main window, rendered
// from its markdown; links to the web open in the desktop's browser.
#pragma once

#include <QWidget>

#include <string>

class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    CHelpWindow(QWidget* parent, const std::string& manual);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

// Shows the manual in the parent's help window, made at the first call and raised at the
// next; without the manual a message says where it was looked for.
void showManual(QWidget* parent);

/*
 * Renders the manual in a text browser, with one window per parent. The file is looked up at every
 * call, but an existing window keeps its page and is only brought to the front.
 */
#include "help_window.h"

#include "app_paths.h"
#include "report_box.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent, const std::string& manual)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setWindowTitle(tr("Scope Help"));
    setObjectName("HelpWindow");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(true);
    // The explicit type makes the browser read the file as markdown whatever its extension.
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(manual)),
                        QTextDocument::MarkdownResource);
    resize(820, 640);
}

void showManual(QWidget* parent) {
    const std::optional<std::string> manual = findManual(theAppPaths);
    if (!manual) {
        ReportBox(box::Ok | box::IconWarning, "The manual is missing:\n%s",
                  theAppPaths.manualPath.c_str());
        return;
    }
    // Closing the window only hides it, so a later call finds it here among the parent's direct
    // children.
    auto* window = parent->findChild<CHelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) window = new CHelpWindow(parent, *manual);
    window->show();
    window->raise();
    window->activateWindow();
}

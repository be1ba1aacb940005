/*
 * Carries out the document's file commands by asking for names through the file prompt and leaving
 * the samples to the global capture functions. Around those calls it keeps the path, title, last
 * folder and recent list in step with what happened on disk. Whether the capture is modified is
 * not stored here but read from theEditHistory, so opening, saving and starting anew each have to
 * adjust that history. onNewDocument() and onOpenDocument() discard the capture without a
 * question; the commands that lead to them call saveModified() first.
 */
#include "scope_doc.h"

#include "app_paths.h"
#include "capture_document.h"
#include "edit_history.h"
#include "file_formats.h"
#include "path_text.h"
#include "report_box.h"
#include "view_state.h"

#include <QFileInfo>

CScopeDoc::CScopeDoc(QObject* parent)
    : QObject(parent), prompt_(std::make_unique<DialogFilePrompt>()) {}

QString CScopeDoc::dialogFolder() const {
    return QString::fromStdString(lastFolder.empty() ? theAppPaths.documentFolder : lastFolder);
}

// The title keeps the extension: "/data/run.kta" gives "run.kta". titleChanged is sent from here,
// so callers need not send it.
void CScopeDoc::setPath(const QString& path, bool addToRecent) {
    path_ = path;
    title_ = QFileInfo(path).fileName();
    if (addToRecent) recent_.add(path.toStdString());
    emit titleChanged();
}

bool CScopeDoc::isModified() const {
    return !theEditHistory.isClean();
}

void CScopeDoc::setModified(bool modified) {
    if (modified)
        theEditHistory.forget();
    else
        theEditHistory.markClean();
}

bool CScopeDoc::onNewDocument() {
    std::string folder = lastFolder.empty() ? theAppPaths.documentFolder : lastFolder;
    // Set directly instead of through setPath(), which would make the title "NewFile.kta".
    path_ = QString::fromStdString(folder + "/NewFile.kta");
    title_ = QStringLiteral("NewFile");
    newCapture();
    fromFile_ = false;
    // The undo steps, cursor and selection all refer to the samples just replaced, so they are
    // reset before captureChanged makes the views redraw.
    theEditHistory.reset();
    theViewState.cursorSample = 0;
    theViewState.selActive = 0;
    emit titleChanged();
    emit captureChanged();
    return true;
}

bool CScopeDoc::onOpenDocument(const QString& given) {
    // The folder and the recent list need the full path, also for a relative command line.
    const QString path = QFileInfo(given).absoluteFilePath();
    if (openCapture(path.toStdString()) != 0) {
        // The steps may no longer fit the capture; a capture that was saved stays so.
        const bool clean = theEditHistory.isClean();
        theEditHistory.forget();
        // forget() leaves the document counted as modified, which is what setModified(true) relies
        // on. That is why the clean state is read beforehand and marked again here.
        if (clean) theEditHistory.markClean();
        emit captureChanged();
        return false;
    }
    setPath(path, true);
    fromFile_ = true;
    lastFolder = path.toStdString();
    cutFileName(lastFolder);
    theEditHistory.reset();
    emit captureChanged();
    emit captureLoaded();
    return true;
}

bool CScopeDoc::onSaveDocument(const QString& given) {
    const QString path = QFileInfo(given).absoluteFilePath();
    // The writer has shown its message; a document whose save failed is not on disk under the
    // new name, so it keeps its old one and its changes stay unsaved.
    if (saveCapture(path.toStdString()) != 0) return false;
    // Saving moves only the clean point and keeps the undo steps, whereas opening drops them with
    // reset().
    theEditHistory.markClean();
    setPath(path, true);
    lastFolder = path.toStdString();
    cutFileName(lastFolder);
    return true;
}

bool CScopeDoc::saveModified() {
    if (!isModified()) return true;
    const std::string name = title_.toStdString();
    switch (ReportBox(box::YesNoCancel | box::IconWarning, "Save changes to %s?", name.c_str())) {
    case box::IdYes:
        // The save may open a dialog of its own; cancelling that one also returns false, and the
        // caller then leaves the capture alone.
        return fileSave();
    case box::IdNo:
        return true;
    default:
        return false;
    }
}

namespace {
QString dialogFilter(std::string (*filter)()) {
    return QString::fromStdString(filter());
}
} // namespace

void CScopeDoc::fileNew() {
    if (saveModified()) onNewDocument();
}

void CScopeDoc::fileOpen() {
    // The name is asked for first, so cancelling the dialog never raises the question about
    // unsaved changes.
    auto choice = prompt_->openFile(dialogParent_, dialogFilter(openDialogFilter), dialogFolder());
    if (choice && saveModified()) onOpenDocument(choice->path);
}

bool CScopeDoc::fileSave() {
    QFileInfo file(path_);
    // Writing in place needs an existing, writable file. Otherwise a name is asked for, as when
    // the file was deleted or is read-only.
    if (!path_.isEmpty() && file.exists() && file.isWritable()) return onSaveDocument(path_);
    auto choice = prompt_->saveFile(dialogParent_, dialogFilter(saveDialogFilter), dialogFolder());
    if (!choice) return false;
    QString name = choice->path;
    // Only a name without a suffix is completed: "run" becomes "run.kta", "run.dat" stays.
    if (QFileInfo(name).suffix().isEmpty()) name += ".kta";
    return onSaveDocument(name);
}

bool CScopeDoc::fileSaveAs() {
    auto choice =
        prompt_->saveFile(dialogParent_, dialogFilter(saveAsDialogFilter), dialogFolder());
    if (!choice) return false;
    return onSaveDocument(
        QString::fromStdString(saveAsName(choice->path.toStdString(), choice->filterIndex)));
}

void CScopeDoc::fileExport() {
    auto choice =
        prompt_->saveFile(dialogParent_, dialogFilter(exportDialogFilter), dialogFolder());
    if (!choice) return;
    // An export moves the folder for the next dialog but leaves path, title and clean point alone,
    // so unsaved changes still count as unsaved.
    lastFolder = choice->path.toStdString();
    cutFileName(lastFolder);
    exportCapture(choice->path.toStdString(), choice->filterIndex);
}

void CScopeDoc::joinFile() {
    auto choice = prompt_->openFile(dialogParent_, dialogFilter(openDialogFilter), dialogFolder());
    if (!choice) return;
    // The document keeps its path, title and last folder; only the views are told to redraw.
    joinCapture(choice->path.toStdString());
    emit captureChanged();
}

void CScopeDoc::appendFile() {
    auto choice = prompt_->openFile(dialogParent_, dialogFilter(openDialogFilter), dialogFolder());
    if (!choice) return;
    appendCapture(choice->path.toStdString());
    emit captureChanged();
}

void CScopeDoc::openRecent(int index) {
    const auto& files = recent_.files();
    if (index < 0 || index >= static_cast<int>(files.size())) return;
    // A copy: saving the changes first reorders the list.
    const QString path = QString::fromStdString(files[static_cast<std::size_t>(index)]);
    if (!saveModified()) return;
    // A file that can no longer be read leaves the list, as desktop programs do.
    if (!onOpenDocument(path)) recent_.remove(path.toStdString());
}

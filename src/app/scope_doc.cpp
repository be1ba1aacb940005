#include "scope_doc.h"

#include "app_paths.h"
#include "capture_document.h"
#include "path_text.h"
#include "view_state.h"

#include <QFileInfo>

CScopeDoc::CScopeDoc(QObject* parent)
    : QObject(parent), prompt_(std::make_unique<DialogFilePrompt>()) {}

QString CScopeDoc::dialogFolder() const {
    return QString::fromStdString(lastFolder.empty() ? theAppPaths.programDirectory : lastFolder);
}

void CScopeDoc::setPath(const QString& path, bool addToRecent) {
    path_ = path;
    title_ = QFileInfo(path).fileName();
    if (addToRecent) recent_.add(path.toStdString());
    emit titleChanged();
}

bool CScopeDoc::onNewDocument() {
    modified_ = false;
    std::string folder = lastFolder.empty() ? theAppPaths.programDirectory : lastFolder;
    path_ = QString::fromStdString(folder + "/NewFile.kta");
    title_ = QStringLiteral("NewFile");
    newCapture();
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
        emit captureChanged();
        return false;
    }
    setPath(path, true);
    lastFolder = path.toStdString();
    cutFileName(lastFolder);
    modified_ = false;
    emit captureChanged();
    emit captureLoaded();
    return true;
}

bool CScopeDoc::onSaveDocument(const QString& given) {
    const QString path = QFileInfo(given).absoluteFilePath();
    saveCapture(path.toStdString());
    // The document takes the name whatever the writer reported; the writer showed its message.
    modified_ = false;
    setPath(path, true);
    lastFolder = path.toStdString();
    cutFileName(lastFolder);
    return true;
}

void CScopeDoc::fileOpen() {
    if (auto choice = prompt_->openFile(dialogParent_, kOpenFilter, dialogFolder()))
        onOpenDocument(choice->path);
}

void CScopeDoc::fileSave() {
    QFileInfo file(path_);
    if (!path_.isEmpty() && file.exists() && file.isWritable()) {
        onSaveDocument(path_);
        return;
    }
    if (auto choice = prompt_->saveFile(dialogParent_, kTemplateFilter, dialogFolder())) {
        QString name = choice->path;
        if (QFileInfo(name).suffix().isEmpty()) name += ".kta";
        onSaveDocument(name);
    }
}

void CScopeDoc::fileSaveAs() {
    if (auto choice = prompt_->saveFile(dialogParent_, kSaveAsFilter, dialogFolder()))
        onSaveDocument(
            QString::fromStdString(saveAsName(choice->path.toStdString(), choice->filterIndex)));
}

void CScopeDoc::fileExport() {
    auto choice = prompt_->saveFile(dialogParent_, kExportFilter, dialogFolder());
    if (!choice) return;
    lastFolder = choice->path.toStdString();
    cutFileName(lastFolder);
    exportCapture(choice->path.toStdString(), choice->filterIndex);
}

void CScopeDoc::joinFile() {
    auto choice = prompt_->openFile(dialogParent_, kOpenFilter, dialogFolder());
    if (!choice) return;
    joinCapture(choice->path.toStdString());
    emit captureChanged();
}

void CScopeDoc::appendFile() {
    auto choice = prompt_->openFile(dialogParent_, kOpenFilter, dialogFolder());
    if (!choice) return;
    appendCapture(choice->path.toStdString());
    emit captureChanged();
}

void CScopeDoc::openRecent(int index) {
    const auto& files = recent_.files();
    if (index < 0 || index >= static_cast<int>(files.size())) return;
    QString path = QString::fromStdString(files[static_cast<std::size_t>(index)]);
    // A file that can no longer be read leaves the list, as desktop programs do.
    if (!onOpenDocument(path)) recent_.remove(path.toStdString());
}

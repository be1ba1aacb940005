// The single document: its path, title and modified flag, and the file commands with their
// dialogs. The samples themselves live in theSampleBuffer.
#pragma once

#include "file_prompt.h"
#include "recent_files.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

class CScopeDoc : public QObject {
    Q_OBJECT

public:
    explicit CScopeDoc(QObject* parent = nullptr);

    void setFilePrompt(std::unique_ptr<FilePrompt> prompt) { prompt_ = std::move(prompt); }
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    const QString& path() const { return path_; }
    const QString& title() const { return title_; }
    // The capture was read from a file (Open), not begun by New.
    bool captureFromFile() const { return fromFile_; }
    // The capture differs from the saved one: the undo history is away from its clean point.
    // Steps move it, so undoing back to the saved state makes the capture clean again.
    bool isModified() const;
    // false: the capture as it is counts as saved. true: it changed outside the history (an
    // acquired frame), which empties the history.
    void setModified(bool modified);
    // Before the capture is replaced or the program ends: asks "Save changes to NAME?" when the
    // document is modified and saves on Yes. False when the user cancelled or the save failed.
    bool saveModified();

    RecentFileList& recentFiles() { return recent_; }
    // Folder of the last capture opened or saved; the file dialogs start there.
    std::string lastFolder;

    bool onNewDocument();
    bool onOpenDocument(const QString& path);
    // False when the write failed: the document then keeps its path and stays modified.
    bool onSaveDocument(const QString& path);

    // The commands. The saves return whether the capture was written.
    void fileNew();
    void fileOpen();
    bool fileSave();
    bool fileSaveAs();
    void fileExport();
    void joinFile();
    void appendFile();
    void openRecent(int index);

signals:
    void titleChanged();
    // The capture was replaced or changed: the views redraw.
    void captureChanged();
    // A file was read: the mode bar reloads its lists from the settings.
    void captureLoaded();

private:
    void setPath(const QString& path, bool addToRecent);
    QString dialogFolder() const;

    std::unique_ptr<FilePrompt> prompt_;
    QWidget* dialogParent_ = nullptr;
    RecentFileList recent_;
    QString path_;
    bool fromFile_ = false;
    QString title_;
};

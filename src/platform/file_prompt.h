// File dialogs that report which filter was selected. Filters are written as the program
// stores them: "Name|*.a;*.b|Other|*.*||".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

struct FileChoice {
    QString path;
    int filterIndex = 1; // 1 for the first filter
};

// "All Supported Files|*.kta;*.raw|All Files|*.*||" -> "All Supported Files (*.kta *.raw)", ...
// A name that already ends with its patterns in parentheses is kept as it is.
QStringList nameFilters(const QString& storedFilter);

class FilePrompt {
public:
    virtual ~FilePrompt() = default;
    virtual std::optional<FileChoice> openFile(QWidget* parent, const QString& storedFilter,
                                               const QString& folder) = 0;
    // Asks before overwriting an existing file.
    virtual std::optional<FileChoice> saveFile(QWidget* parent, const QString& storedFilter,
                                               const QString& folder) = 0;
};

// The desktop's file dialogs.
class DialogFilePrompt : public FilePrompt {
public:
    std::optional<FileChoice> openFile(QWidget* parent, const QString& storedFilter,
                                       const QString& folder) override;
    std::optional<FileChoice> saveFile(QWidget* parent, const QString& storedFilter,
                                       const QString& folder) override;
};

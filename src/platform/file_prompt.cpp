/*
 * Runs the desktop's open and save dialogs from a filter string in the stored format. Both entry
 * points share one routine that converts the filters, shows the dialog and maps the selected
 * filter back to its position in the list.
 */
#include "file_prompt.h"

#include <QFileDialog>

QStringList nameFilters(const QString& storedFilter) {
    QStringList parts = storedFilter.split('|');
    QStringList filters;
    // Walks name and pattern pairs; a last piece without a partner is ignored. "A|*.a||" splits
    // into "A", "*.a" and two empty pieces, and the empty name ends the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Some stored names carry their patterns already ("scope Files (*.kta)").
        const QString shown = QStringLiteral(" (%1)").arg(patterns);
        filters << (parts[i].endsWith(shown) ? parts[i] : parts[i] + shown);
    }
    return filters;
}

namespace {
std::optional<FileChoice> runDialog(QWidget* parent, const QString& storedFilter,
                                    const QString& folder, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(mode);
    // Opening requires a file that exists, while saving must also accept a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const QStringList filters = nameFilters(storedFilter);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Positions count from 1, so the second filter, at index 1, is reported as 2. A selected
    // filter that is not in the list is reported as 1.
    int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return FileChoice{dialog.selectedFiles().first(), index < 0 ? 1 : index + 1};
}
} // namespace

std::optional<FileChoice> DialogFilePrompt::openFile(QWidget* parent, const QString& storedFilter,
                                                     const QString& folder) {
    return runDialog(parent, storedFilter, folder, QFileDialog::AcceptOpen);
}

std::optional<FileChoice> DialogFilePrompt::saveFile(QWidget* parent, const QString& storedFilter,
                                                     const QString& folder) {
    return runDialog(parent, storedFilter, folder, QFileDialog::AcceptSave);
}

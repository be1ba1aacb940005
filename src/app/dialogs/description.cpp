/*
 * Converts the capture description between its stored line ends and the editor's, and writes the
 * edited copy back within an edit step.
 */
#include "description.h"

#include "capture_file.h"
#include "edit_history.h"

std::string editorLines(std::string_view description) {
    std::string lines;
    lines.reserve(description.size());
    for (std::size_t i = 0; i < description.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR is kept, even as the last
        // character.
        if (description[i] == '\r' && i + 1 < description.size() && description[i + 1] == '\n')
            continue;
        lines += description[i];
    }
    return lines;
}

std::string descriptionLines(std::string_view editor) {
    std::string description;
    description.reserve(editor.size());
    for (char c : editor) {
        if (c == '\n') description += '\r';
        description += c;
    }
    return description;
}

DescriptionEdit::DescriptionEdit() : text(captureDescription) {}

void DescriptionEdit::store() const {
    const EditScope step("Description", {});
    // When the scope converts to false, captureDescription stays as it was.
    if (step) captureDescription = text;
}

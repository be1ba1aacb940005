// What the "Edit" dialog edits: a copy of the capture description, taken when the dialog is
// made and written back only on OK. Lines are broken by CR LF in the description, as the
// capture file keeps them, and by LF alone in the editor.
#pragma once

#include <string>
#include <string_view>

// The description as the editor shows it: every CR LF becomes LF.
std::string editorLines(std::string_view description);
// The editor's text as the description keeps it: every LF becomes CR LF.
std::string descriptionLines(std::string_view editor);

class DescriptionEdit {
public:
    // Copies captureDescription.
    DescriptionEdit();

    // OK: the text becomes captureDescription.
    void store() const;

    std::string text;
};

// Message boxes, the pending error text and the fatal-error exit.
// The core only formats and asks; what the user sees is decided by the installed sink
// (a QMessageBox in the windowed program, stderr in scope-cli, a script in tests).
#pragma once

#include <functional>
#include <string>

namespace box {
// Buttons (low nibble) and icons (second nibble) of a box type.
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned YesNoCancel = 0x03;
inline constexpr unsigned YesNo = 0x04;
inline constexpr unsigned IconError = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned ButtonMask = 0x0F;
inline constexpr unsigned IconMask = 0xF0;

// Answers.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

// True for a type that asks the user to choose (more than one button).
constexpr bool isQuestion(unsigned type) {
    return (type & ButtonMask) != Ok;
}
} // namespace box

struct BoxRequest {
    std::string text;
    std::string caption; // empty: the program's own title
    unsigned type = box::Ok;
};

using BoxSink = std::function<int(const BoxRequest&)>;

// Installs a sink and returns the previous one. An empty sink restores the default, which
// writes the text to stderr and answers every question with Cancel (No for Yes/No).
BoxSink setBoxSink(BoxSink sink);

// The answer the default sink gives to a box of this type.
int defaultAnswer(unsigned type);

// Formats printf-style (at most 16 KiB) and shows the text; returns the button pressed.
int ReportBox(unsigned type, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ReportBoxWithCaption(const char* caption, unsigned type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Formats into the pending error text, replacing it, and returns 2 (the error result of the
// chip catalogue loader).
int SetErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
const std::string& pendingErrorText();

// Shows text in an error box and ends the process with status 1.
[[noreturn]] void FatalError(const char* text);

/*
 * Turns printf-style messages into box requests and hands them to one replaceable sink, whose
 * return value becomes the caller's answer. With no sink installed the text goes to stderr and the
 * answer follows from the button bits of the type. The pending error text is separate state: it is
 * stored for later reading and not shown here.
 */
#include "report_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::size_t kMaxText = 16 * 1024;

BoxSink& currentSink() {
    // A function-local static exists from its first use, so a global constructor such as
    // theSampleBuffer's can already report an error.
    static BoxSink sink;
    return sink;
}

std::string& errorText() {
    static std::string text;
    return text;
}

std::string formatText(const char* format, std::va_list args) {
    char text[kMaxText];
    int n = std::vsnprintf(text, sizeof text, format, args);
    if (n < 0) return {};
    return std::string(text);
}

int show(const char* caption, unsigned type, std::string text) {
    BoxRequest request{std::move(text), caption ? caption : "", type};
    if (const BoxSink& sink = currentSink()) return sink(request);
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return defaultAnswer(type);
}

} // namespace

int defaultAnswer(unsigned type) {
    switch (type & box::ButtonMask) {
    case box::Ok:
        return box::IdOk;
    case box::YesNo:
        return box::IdNo;
    default:
        return box::IdCancel;
    }
}

BoxSink setBoxSink(BoxSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

int ReportBox(unsigned type, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    return show(nullptr, type, std::move(text));
}

int ReportBoxWithCaption(const char* caption, unsigned type, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    return show(caption, type, std::move(text));
}

int SetErrorText(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The text is formatted into a local buffer before the assignment, so the arguments may point
    // into the old pending text.
    errorText() = formatText(format, args);
    va_end(args);
    return 2;
}

const std::string& pendingErrorText() {
    return errorText();
}

void FatalError(const char* text) {
    show(nullptr, box::IconError, text);
    std::exit(1);
}

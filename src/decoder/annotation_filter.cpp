/*
 * Parses a written annotation choice into a selection and finds stored annotations by a search
 * that ignores case. Parsing trims the text, splits it at commas, each part at its first equals
 * sign and the classes at colons, and gives up at the first empty name. Searching tests one needle
 * against each annotation's longest text and class id, and collects indices in the store's order.
 */
#include "annotation_filter.h"

#include <algorithm>
#include <cctype>

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The parts of text between separators, each trimmed.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // Empty parts are kept, so "a,,b" gives three and an empty text gives one; the parser relies
    // on this to report missing names.
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(separator, at);
        parts.push_back(trimmed(text.substr(at, next - at)));
        if (next == std::string_view::npos) return parts;
        at = next + 1;
    }
}

bool containsFolded(std::string_view text, std::string_view needle) {
    const auto fold = [](char a, char b) {
        // The casts matter because tolower is undefined for negative char values, which bytes
        // above 127 can be.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), fold) != text.end();
}

} // namespace

std::optional<AnnotationSelection> parseAnnotationSelection(std::string_view text,
                                                            std::string& error) {
    text = trimmed(text);
    AnnotationSelection selection;
    // The default selection stands for "last". Both keywords count only as the whole text, in
    // lower case; in a list they are read as decoder names.
    if (text == "last") return selection;
    if (text == "all") {
        selection.scope = AnnotationSelection::Scope::All;
        return selection;
    }
    selection.scope = AnnotationSelection::Scope::Named;
    for (std::string_view part : split(text, ',')) {
        const std::size_t equals = part.find('=');
        // Without an equals sign the whole part is the name and classes stay empty:
        // "uart=rx:tx,spi" gives uart with rx and tx, then spi with none.
        AnnotationSelection::Named named{std::string(trimmed(part.substr(0, equals))), {}};
        if (named.decoder.empty()) {
            error = "an annotation choice names no decoder";
            return std::nullopt;
        }
        // "uart=" differs from "uart": its empty remainder splits into one empty class, which is
        // an error.
        if (equals != std::string_view::npos) {
            for (std::string_view annotationClass : split(part.substr(equals + 1), ':')) {
                if (annotationClass.empty()) {
                    error = "decoder " + named.decoder + " is given an empty class";
                    return std::nullopt;
                }
                named.classes.emplace_back(annotationClass);
            }
        }
        selection.named.push_back(std::move(named));
    }
    return selection;
}

bool annotationMatches(const AnnotationStore& store, const Annotation& annotation,
                       std::string_view needle) {
    return containsFolded(store.longestText(annotation), needle) ||
           containsFolded(store.classId(annotation), needle);
}

std::vector<std::uint32_t> matchingAnnotations(const AnnotationStore& store,
                                               std::string_view needle) {
    std::vector<std::uint32_t> found;
    const auto all = store.annotations();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (annotationMatches(store, all[i], needle))
            found.push_back(static_cast<std::uint32_t>(i));
    return found;
}

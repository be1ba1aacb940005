// Annotation stores made from a few annotations written out in a test, for the pure models that
// read them: each decoder of the stack declares the classes the annotations name, in the order
// they are first met, and no rows.
#pragma once

#include "annotation_store.h"
#include "decoder_stack.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

struct GivenAnnotation {
    std::uint64_t start;
    unsigned decoder;
    std::string classId;
    std::vector<std::string> texts;
    std::uint64_t length = 10;
};

inline AnnotationStore
annotationStore(const DecoderStack& stack, const std::vector<GivenAnnotation>& given,
                AnnotationSelection selection = {AnnotationSelection::Scope::All, {}, false}) {
    std::vector<StoreDecoder> decoders;
    for (const StackDecoder& decoder : stack) decoders.push_back({decoder.id, decoder.id, {}, {}});
    auto classIndex = [&](const GivenAnnotation& a) {
        auto& classes = decoders.at(a.decoder).classes;
        const auto at = std::find_if(classes.begin(), classes.end(),
                                     [&](const auto& c) { return c.id == a.classId; });
        if (at != classes.end()) return unsigned(at - classes.begin());
        classes.push_back({a.classId, a.classId});
        return unsigned(classes.size() - 1);
    };
    for (const GivenAnnotation& a : given) classIndex(a);
    AnnotationStore store(decoders);
    std::string error;
    store.select(selection, error);
    for (const GivenAnnotation& a : given) {
        std::vector<std::string_view> texts(a.texts.begin(), a.texts.end());
        store.add(a.decoder, classIndex(a), a.start, a.start + a.length, texts);
    }
    store.finish();
    return store;
}

/*
 * Keeps the list of annotations a table shows and searches a store for text. DecodedTable holds
 * indices into the shared store, not copies, and each setter rebuilds them through refresh, so
 * rows match the current filters. A row number is therefore valid only until the next setter call.
 * findDecoded works apart from the table and ignores its filters.
 */
#include "decoded_table.h"

#include "annotation_filter.h"
#include "measure_text.h"

#include <algorithm>

void DecodedTable::setStore(std::shared_ptr<const AnnotationStore> store) {
    store_ = std::move(store);
    // The decoder number and class id refer to the old store, so they are reset before the rows
    // are rebuilt.
    decoder_ = kLastDecoder;
    text_.clear();
    class_.clear();
    refresh();
}

void DecodedTable::setDecoder(int decoder) {
    decoder_ = decoder;
    refresh();
}

void DecodedTable::setTextFilter(std::string text) {
    text_ = std::move(text);
    refresh();
}

void DecodedTable::setClassFilter(std::string classId) {
    class_ = std::move(classId);
    refresh();
}

// Collects the class ids of the decoders the current choice covers, each id once, in the order
// first met. The class filter itself plays no part, so the other classes remain on offer.
std::vector<std::string> DecodedTable::classChoices() const {
    std::vector<std::string> choices;
    if (!store_) return choices;
    const auto& decoders = store_->decoders();
    for (std::size_t d = 0; d < decoders.size(); ++d) {
        if (decoder_ != kAllDecoders &&
            static_cast<int>(d) !=
                (decoder_ == kLastDecoder ? static_cast<int>(decoders.size()) - 1 : decoder_))
            continue;
        for (const AnnotationClassInfo& c : decoders[d].classes)
            if (std::find(choices.begin(), choices.end(), c.id) == choices.end())
                choices.push_back(c.id);
    }
    return choices;
}

// Needs a store; refresh checks for one first. An empty class filter lets every class through.
bool DecodedTable::shows(const Annotation& annotation) const {
    const int last = static_cast<int>(store_->decoders().size()) - 1;
    if (decoder_ != kAllDecoders &&
        annotation.decoder != (decoder_ == kLastDecoder ? last : decoder_))
        return false;
    if (!class_.empty() && store_->classId(annotation) != class_) return false;
    return annotationMatches(*store_, annotation, text_);
}

void DecodedTable::refresh() {
    rows_.clear();
    if (!store_) return;
    const auto all = store_->annotations();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (shows(all[i])) rows_.push_back(static_cast<std::uint32_t>(i));
}

const Annotation& DecodedTable::annotation(std::size_t row) const {
    return store_->annotations()[rows_.at(row)];
}

std::string DecodedTable::cell(std::size_t row, Column column) const {
    const Annotation& a = annotation(row);
    switch (column) {
    case Start:
        return timeText(a.start);
    case Duration:
        return timeText(a.end - a.start);
    case Decoder:
        return store_->decoderId(a);
    case Class:
        return store_->classId(a);
    case Text:
        return std::string(store_->longestText(a));
    // ColumnCount is not a real column and falls through to the empty text.
    case ColumnCount:
        break;
    }
    return {};
}

std::optional<std::uint32_t> findDecoded(const AnnotationStore& store, std::int64_t after,
                                         std::string_view needle) {
    const auto all = store.annotations();
    // The annotations are in start order: those after the cursor first, then from the start.
    const auto first = std::upper_bound(all.begin(), all.end(), after,
                                        [](std::int64_t sample, const Annotation& a) {
                                            // Compared as signed numbers, so a negative cursor
                                            // lies before the first annotation instead of turning
                                            // into a huge sample.
                                            return sample < static_cast<std::int64_t>(a.start);
                                        }) -
                       all.begin();
    for (std::size_t n = 0; n < all.size(); ++n) {
        // With 5 annotations and first at 3 the order is 3, 4, 0, 1, 2. When nothing starts after
        // the cursor, first equals the size and the search begins at 0. An empty store does not
        // enter the loop, so the remainder is not taken by zero.
        const std::size_t i = (static_cast<std::size_t>(first) + n) % all.size();
        if (annotationMatches(store, all[i], needle)) return static_cast<std::uint32_t>(i);
    }
    return std::nullopt;
}

/*
 * Collects the annotations of a decoder stack, drops those not chosen and indexes the rest, so
 * that a view can look up one row over a span of samples. The constructor gives every class a row
 * and keeps the last decoder's classes; `select` may replace that choice, `add` filters by it and
 * interns the texts, `finish` sorts and fills the row lists. Those lists show only what the latest
 * `finish` saw. kept_, traits_ and classRows_ run parallel: the same decoder and class numbers
 * index all three.
 */
#include "annotation_store.h"

#include <algorithm>
#include <limits>

#include <strings.h>

bool isErrorClass(std::string_view classId) {
    return classId.find("err") != std::string_view::npos;
}

bool isWarningClass(std::string_view classId) {
    return classId.find("warn") != std::string_view::npos;
}

// The three tests are independent: "data-err" is both a byte class and an error class, and `add`
// looks at the error first.
bool isByteClass(std::string_view classId) {
    return classId.find("data") != std::string_view::npos ||
           classId.find("address") != std::string_view::npos;
}

namespace {
// An int, so that -1 can mark a character that is no hex digit; `shownByte` tests for it before
// shifting.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Annotations in sample order: by start, those that start together by decoder.
bool beforeInSampleOrder(const Annotation& a, const Annotation& b) {
    return a.start != b.start ? a.start < b.start : a.decoder < b.decoder;
}
} // namespace

// "Data write: 3F" with "3F" gives 3 and 15, so 3 << 4 | 15 = 63. An annotation with a single text
// passes it twice, so a lone "3F" counts as a byte.
std::optional<std::uint8_t> shownByte(std::string_view longest, std::string_view shortest) {
    if (shortest.size() != 2) return std::nullopt;
    const int high = hexDigit(shortest[0]), low = hexDigit(shortest[1]);
    if (high < 0 || low < 0) return std::nullopt;
    // A short name that happens to be hex, as CAN's "DB" for "Data byte 0: 0x11", is no byte:
    // a byte's longest text ends with it too.
    if (longest.size() < 2 ||
        strncasecmp(longest.data() + longest.size() - 2, shortest.data(), 2) != 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high << 4 | low);
}

AnnotationStore::AnnotationStore(std::vector<StoreDecoder> decoders)
    : decoders_(std::move(decoders)) {
    for (StoreDecoder& decoder : decoders_) {
        const std::size_t classCount = decoder.classes.size();
        std::vector<ClassTraits> traits;
        for (const AnnotationClassInfo& c : decoder.classes)
            traits.push_back({isErrorClass(c.id), isWarningClass(c.id), isByteClass(c.id)});
        traits_.push_back(std::move(traits));
        // The largest 16-bit value marks a class without a row. Only that mark is overwritten
        // below, so the first row that names a class wins. With three classes and one declared row
        // {0, 2}, class 1 keeps the mark and goes to the added row 1.
        std::vector<std::uint16_t> rows(classCount, std::numeric_limits<std::uint16_t>::max());
        for (std::size_t r = 0; r < decoder.rows.size(); ++r)
            for (std::uint16_t c : decoder.rows[r].classes)
                if (c < classCount && rows[c] == std::numeric_limits<std::uint16_t>::max())
                    rows[c] = static_cast<std::uint16_t>(r);
        AnnotationRowInfo rest{decoder.id, decoder.name, {}};
        for (std::size_t c = 0; c < classCount; ++c)
            if (rows[c] == std::numeric_limits<std::uint16_t>::max()) {
                // The size before the push below is the index the added row will get.
                rows[c] = static_cast<std::uint16_t>(decoder.rows.size());
                rest.classes.push_back(static_cast<std::uint16_t>(c));
            }
        if (!rest.classes.empty()) decoder.rows.push_back(std::move(rest));
        classRows_.push_back(std::move(rows));
        // Sized after the added row, so that every number in classRows_ is a valid index here.
        rowIndex_.emplace_back(decoder.rows.size());
    }
    std::string unused;
    // A default selection has scope Last and names no decoder, so it cannot fail.
    select({}, unused);
}

// Builds the choice in a local table and stores it only at the end, so a selection that fails
// leaves the earlier one in force. Annotations already added are not touched; only later calls of
// `add` see the change.
bool AnnotationStore::select(const AnnotationSelection& selection, std::string& error) {
    std::vector<std::vector<bool>> kept;
    for (const StoreDecoder& decoder : decoders_) kept.emplace_back(decoder.classes.size(), false);
    const std::size_t last = decoders_.empty() ? 0 : decoders_.size() - 1;
    for (std::size_t d = 0; d < decoders_.size(); ++d) {
        if (selection.scope == AnnotationSelection::Scope::All ||
            (selection.scope == AnnotationSelection::Scope::Last && d == last))
            kept[d].assign(kept[d].size(), true);
        if (selection.problems)
            for (std::size_t c = 0; c < kept[d].size(); ++c)
                if (isErrorClass(decoders_[d].classes[c].id) ||
                    isWarningClass(decoders_[d].classes[c].id))
                    kept[d][c] = true;
    }
    if (selection.scope == AnnotationSelection::Scope::Named) {
        for (const AnnotationSelection::Named& named : selection.named) {
            bool found = false;
            // The search goes on after a match: a decoder that stands twice in the stack is
            // selected in both places.
            for (std::size_t d = 0; d < decoders_.size(); ++d) {
                if (decoders_[d].id != named.decoder) continue;
                found = true;
                if (named.classes.empty()) kept[d].assign(kept[d].size(), true);
                for (const std::string& id : named.classes) {
                    const auto& classes = decoders_[d].classes;
                    const auto at = std::find_if(classes.begin(), classes.end(),
                                                 [&](const auto& c) { return c.id == id; });
                    if (at == classes.end()) {
                        error =
                            "Decoder " + named.decoder + " has no annotation class \"" + id + "\"";
                        return false;
                    }
                    kept[d][at - classes.begin()] = true;
                }
            }
            if (!found) {
                error = "Decoder " + named.decoder + " is not in the stack";
                return false;
            }
        }
    }
    kept_ = std::move(kept);
    listedOnly_ = selection.listedOnly;
    // A byte seen under the earlier selection must not make `add` or `keepsBlocks` refuse anything
    // under the new one.
    lastGaveByte_ = false;
    return true;
}

// The key put in the index views the stored string, not the caller's, which may be gone after the
// call.
std::uint32_t AnnotationStore::intern(std::string_view text) {
    if (const auto at = textIndex_.find(text); at != textIndex_.end()) return at->second;
    const auto index = static_cast<std::uint32_t>(texts_.size());
    // A deque never moves its strings, so the index may view them.
    textIndex_.emplace(texts_.emplace_back(text), index);
    return index;
}

void AnnotationStore::add(unsigned decoder, unsigned annotationClass, std::uint64_t start,
                          std::uint64_t end, std::span<const std::string_view> texts) {
    // Comes first because it also proves both numbers in range for the unchecked indexing below.
    if (!kept(decoder, annotationClass)) return;
    // textCount has 8 bits, so texts beyond the 255th are left out.
    const std::size_t count = std::min<std::size_t>(texts.size(), 255);
    // Works in order of arrival: what came before the last decoder's first byte stays, what
    // follows without one is dropped. Errors and warnings pass and never set the flag, even if
    // their text shows a byte.
    if (listedOnly_ && decoder + 1 == decoders_.size()) {
        const ClassTraits& traits = traits_[decoder][annotationClass];
        if (!traits.error && !traits.warning) {
            if (traits.byte && count > 0 && shownByte(texts[0], texts[count - 1]))
                lastGaveByte_ = true;
            else if (lastGaveByte_)
                return;
        }
    }
    // firstText is read before the texts are appended, so it marks the start of this annotation's
    // unbroken run in textRefs_. An end before the start is raised to it, giving an empty
    // annotation.
    annotations_.push_back({start, std::max(start, end),
                            static_cast<std::uint32_t>(textRefs_.size()),
                            static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(decoder),
                            static_cast<std::uint16_t>(annotationClass)});
    for (std::size_t i = 0; i < count; ++i) textRefs_.push_back(intern(texts[i]));
}

// May run again after further adds, as the row lists are emptied and rebuilt. Sorting leaves
// textRefs_ alone, because each annotation carries its own place in it.
void AnnotationStore::finish() {
    // A single decoder mostly gives its annotations in order already.
    if (!std::is_sorted(annotations_.begin(), annotations_.end(), beforeInSampleOrder))
        std::stable_sort(annotations_.begin(), annotations_.end(), beforeInSampleOrder);
    for (auto& rows : rowIndex_)
        for (RowIndex& row : rows) row = {};
    // Must follow the sort, as the rows store positions in annotations_. endsSoFar is a running
    // maximum: ends 10, 50, 20 give 10, 50, 50.
    for (std::size_t i = 0; i < annotations_.size(); ++i) {
        const Annotation& annotation = annotations_[i];
        RowIndex& row = rowIndex_[annotation.decoder]
                                 [classRows_[annotation.decoder][annotation.annotationClass]];
        row.annotations.push_back(static_cast<std::uint32_t>(i));
        row.endsSoFar.push_back(
            std::max(annotation.end, row.endsSoFar.empty() ? 0 : row.endsSoFar.back()));
    }
}

std::string_view AnnotationStore::text(const Annotation& annotation, std::size_t index) const {
    if (index >= annotation.textCount) return {};
    return texts_[textRefs_[annotation.firstText + index]];
}

std::string_view AnnotationStore::longestText(const Annotation& annotation) const {
    return text(annotation, 0);
}

std::string_view AnnotationStore::shortestText(const Annotation& annotation) const {
    return annotation.textCount == 0 ? std::string_view()
                                     : text(annotation, annotation.textCount - 1);
}

const std::string& AnnotationStore::classId(const Annotation& annotation) const {
    return decoders_[annotation.decoder].classes[annotation.annotationClass].id;
}

const std::string& AnnotationStore::decoderId(const Annotation& annotation) const {
    return decoders_[annotation.decoder].id;
}

// Throws std::out_of_range for a number that does not exist, where the row queries below return an
// empty span.
unsigned AnnotationStore::rowOf(unsigned decoder, unsigned annotationClass) const {
    return classRows_.at(decoder).at(annotationClass);
}

std::span<const std::uint32_t> AnnotationStore::rowAnnotations(unsigned decoder,
                                                               unsigned row) const {
    if (decoder >= rowIndex_.size() || row >= rowIndex_[decoder].size()) return {};
    return rowIndex_[decoder][row].annotations;
}

std::span<const std::uint64_t> AnnotationStore::rowEndsSoFar(unsigned decoder, unsigned row) const {
    if (decoder >= rowIndex_.size() || row >= rowIndex_[decoder].size()) return {};
    return rowIndex_[decoder][row].endsSoFar;
}

// Take a row with [0, 10), [5, 50), [20, 30), [60, 70), so endsSoFar is 10, 50, 50, 70. For from
// 35 and to 65, the first value above 35 is at 1 and all starts from there are below 65, so
// entries 1 to 3 come back, among them [20, 30), which the drawer skips.
std::span<const std::uint32_t> AnnotationStore::rowAnnotations(unsigned decoder, unsigned row,
                                                               std::uint64_t from,
                                                               std::uint64_t to) const {
    if (decoder >= rowIndex_.size() || row >= rowIndex_[decoder].size() || from >= to) return {};
    const RowIndex& index = rowIndex_[decoder][row];
    // endsSoFar never falls, starts never fall: both bounds by binary search.
    const auto first = std::upper_bound(index.endsSoFar.begin(), index.endsSoFar.end(), from) -
                       index.endsSoFar.begin();
    // Searching from first on keeps last from falling below it, so the length is never negative.
    const auto last =
        std::lower_bound(index.annotations.begin() + first, index.annotations.end(), to,
                         [this](std::uint32_t i, std::uint64_t sample) {
                             return annotations_[i].start < sample;
                         }) -
        index.annotations.begin();
    return std::span(index.annotations).subspan(first, last - first);
}

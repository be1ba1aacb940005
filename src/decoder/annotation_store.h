// The annotations of one decode, kept compactly for everything that shows them: the listing,
// the rows of boxes under the logic lanes, the table and the exports.
//
// What a drawer needs to know:
// - `decoders()` are the decoders of the stack, bottom first, with their annotation classes and
//   rows as the decoder declares them. An annotation's `decoder` and `annotationClass` index
//   these lists. A decoder that declares no rows gets one row of all its classes; classes that
//   no declared row names go into one further row named after the decoder, so every class has
//   a row (`rowOf`).
// - After `finish()` the annotations are in sample order (by start sample; those that start
//   together by decoder, then in the order the decoder gave them), and each row holds the
//   indices of its annotations in that order. `rowAnnotations(decoder, row, from, to)` finds
//   those of a row that may touch the samples [from, to) by binary search: every annotation of
//   the row with start < to and end > from is in it; where annotations of a row overlap, a few
//   in it may end before `from`, so a drawer skips those whose end <= from.
// - Samples are numbered as in the capture; an annotation covers [start, end).
// - Texts are stored once in a table; an annotation has one or more, longest first as the
//   decoders give them (`text(annotation, 0)` for a box that fits, the last for a narrow one).
// - Only the annotations of the classes chosen with `select` are kept; `add` drops the others.
// - `traits` says what a class's id makes of its annotations: error, warning, byte.
//
// Not thread-safe: the engine adds under its own lock, readers read a finished store.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AnnotationClassInfo {
    std::string id;          // "data-write"
    std::string description; // "Data write"
};

struct AnnotationRowInfo {
    std::string id;                     // "addr-data"
    std::string description;            // "Address/data"
    std::vector<std::uint16_t> classes; // indices in the decoder's classes
};

struct StoreDecoder {
    std::string id;   // "i2c"
    std::string name; // "I²C"
    std::vector<AnnotationClassInfo> classes;
    std::vector<AnnotationRowInfo> rows;
};

struct Annotation {
    std::uint64_t start;
    std::uint64_t end;
    std::uint32_t firstText; // in the store's list of text references
    std::uint8_t textCount;
    std::uint8_t decoder;          // in decoders()
    std::uint16_t annotationClass; // in decoders()[decoder].classes
};

// Which annotations a decode keeps, as sigrok-cli's -A names them: the last decoder's, every
// decoder's, or those of named decoders (a decoder named without classes keeps all of its).
// `problems` keeps the error and warning classes of every decoder besides. `listedOnly` keeps of
// the last decoder only what the text listing shows of it: once one of its annotations carries
// a byte, only those that do and its error and warning classes, and none of its binary blocks
// (`keepsBlocks`), as the listing then shows neither its other annotations nor its blocks.
struct AnnotationSelection {
    enum class Scope { Last, All, Named };
    struct Named {
        std::string decoder;
        std::vector<std::string> classes;
    };
    Scope scope = Scope::Last;
    std::vector<Named> named;
    bool problems = false;
    bool listedOnly = false;
};

// Error and warning classes, by their id: one that contains "err" is an error, one that
// contains "warn" a warning (uart's frame and parity errors are "rx-warnings").
bool isErrorClass(std::string_view classId);
bool isWarningClass(std::string_view classId);
// A class that may carry a byte: its id contains "data" or "address".
bool isByteClass(std::string_view classId);

// The byte the texts of an annotation of a byte class show: its shortest (last) text is two
// hex digits that also end its longest, as the decoders show a byte.
std::optional<std::uint8_t> shownByte(std::string_view longest, std::string_view shortest);

// What a class's id makes of its annotations.
struct ClassTraits {
    bool error = false;
    bool warning = false;
    bool byte = false; // may carry one
};

class AnnotationStore {
public:
    AnnotationStore() = default;
    // The stack's decoders; every class of the last decoder is kept until `select` says else.
    explicit AnnotationStore(std::vector<StoreDecoder> decoders);
    // Moved, never copied: the text index views the strings where they lie.
    AnnotationStore(AnnotationStore&&) = default;
    AnnotationStore& operator=(AnnotationStore&&) = default;
    AnnotationStore(const AnnotationStore&) = delete;
    AnnotationStore& operator=(const AnnotationStore&) = delete;

    // Keeps the classes the selection names; false with the reason in error when it names a
    // decoder that is not in the stack or a class the decoder does not have.
    bool select(const AnnotationSelection& selection, std::string& error);
    bool kept(unsigned decoder, unsigned annotationClass) const {
        return decoder < kept_.size() && annotationClass < kept_[decoder].size() &&
               kept_[decoder][annotationClass];
    }
    // Whether the last decoder's binary blocks are still wanted (see `listedOnly`).
    bool keepsBlocks() const { return !(listedOnly_ && lastGaveByte_); }

    // One annotation as a decoder gives it; dropped when its class is not kept or out of range.
    void add(unsigned decoder, unsigned annotationClass, std::uint64_t start, std::uint64_t end,
             std::span<const std::string_view> texts);
    // Puts the annotations in sample order and builds the rows' indices.
    void finish();

    const std::vector<StoreDecoder>& decoders() const { return decoders_; }
    std::span<const Annotation> annotations() const { return annotations_; }
    std::size_t size() const { return annotations_.size(); }
    bool empty() const { return annotations_.empty(); }

    std::string_view text(const Annotation& annotation, std::size_t index) const;
    std::string_view longestText(const Annotation& annotation) const;  // "" without texts
    std::string_view shortestText(const Annotation& annotation) const; // the same
    const std::string& classId(const Annotation& annotation) const;
    const std::string& decoderId(const Annotation& annotation) const;
    const ClassTraits& traits(const Annotation& annotation) const {
        return traits_[annotation.decoder][annotation.annotationClass];
    }

    // The row of a decoder that shows a class.
    unsigned rowOf(unsigned decoder, unsigned annotationClass) const;
    // Indices in annotations() of a row's annotations, in sample order, all of them or those
    // that may touch [from, to) (see the header comment).
    std::span<const std::uint32_t> rowAnnotations(unsigned decoder, unsigned row) const;
    std::span<const std::uint32_t> rowAnnotations(unsigned decoder, unsigned row,
                                                  std::uint64_t from, std::uint64_t to) const;
    // The largest end of a row's annotations up to each, in the row's order: it never falls, so
    // the first of them that reaches a sample is found by binary search, however long the
    // annotations before it.
    std::span<const std::uint64_t> rowEndsSoFar(unsigned decoder, unsigned row) const;

private:
    std::uint32_t intern(std::string_view text);

    struct RowIndex {
        std::vector<std::uint32_t> annotations;
        std::vector<std::uint64_t> endsSoFar; // the largest end of annotations[0..i]
    };

    std::vector<StoreDecoder> decoders_;
    std::vector<std::vector<bool>> kept_;          // by decoder, class
    std::vector<std::vector<ClassTraits>> traits_; // by decoder, class
    bool listedOnly_ = false;
    bool lastGaveByte_ = false; // an annotation of the last decoder carried a byte
    std::vector<std::vector<std::uint16_t>> classRows_; // by decoder, class
    std::vector<std::vector<RowIndex>> rowIndex_;       // by decoder, row
    std::vector<Annotation> annotations_;
    std::vector<std::uint32_t> textRefs_; // indices in texts_
    std::deque<std::string> texts_;       // each distinct text once
    std::unordered_map<std::string_view, std::uint32_t> textIndex_;
};

// The "Decoded" bar as data: one row per annotation of the decoders shown (the last decoder's
// unless chosen otherwise), narrowed by a text and a class, with the cells as the bar shows
// them; and Find Decoded, the next annotation after the cursor that holds a text.
#pragma once

#include "annotation_store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DecodedTable {
public:
    enum Column { Start, Duration, Decoder, Class, Text, ColumnCount };
    static constexpr std::array<const char*, ColumnCount> kHeaders = {"Start", "Duration",
                                                                      "Decoder", "Class", "Text"};
    // Which decoders' annotations are rows: the last one's, all, or one by its position.
    static constexpr int kLastDecoder = -1;
    static constexpr int kAllDecoders = -2;

    // A new decode: its last decoder's rows, no filter.
    void setStore(std::shared_ptr<const AnnotationStore> store);
    void setDecoder(int decoder);
    void setTextFilter(std::string text);     // in text or class, in any case; "" for all
    void setClassFilter(std::string classId); // exactly this class; "" for all

    const AnnotationStore* store() const { return store_.get(); }
    int decoder() const { return decoder_; }
    // The class ids of the decoders shown, in their declared order, for the class filter.
    std::vector<std::string> classChoices() const;

    std::size_t rowCount() const { return rows_.size(); }
    std::span<const std::uint32_t> rows() const { return rows_; } // indices in the store
    const Annotation& annotation(std::size_t row) const;
    // Start and duration as the mode bar writes times, at the capture's clock.
    std::string cell(std::size_t row, Column column) const;

private:
    bool shows(const Annotation& annotation) const;
    void refresh();

    std::shared_ptr<const AnnotationStore> store_;
    int decoder_ = kLastDecoder;
    std::string text_;
    std::string class_;
    std::vector<std::uint32_t> rows_;
};

// The first annotation that starts after sample `after` and whose text or class holds `needle`
// in any case, searching on from the capture's start once the end is reached; its index in the
// store, none when no annotation holds it.
std::optional<std::uint32_t> findDecoded(const AnnotationStore& store, std::int64_t after,
                                         std::string_view needle);

// The rows of decoded annotations under the lanes: which rows show, their labels, a box over
// each annotation's samples with the longest of its texts that fits, a colour per class (red
// for warnings and errors, grey while out of date), and the box under a point.
#pragma once

#include "annotation_blocks.h"
#include "annotation_store.h"
#include "canvas.h"
#include "lane_layout.h"
#include "view_geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct AnnotationRowRef {
    unsigned decoder = 0;
    unsigned row = 0;
    bool operator<(const AnnotationRowRef& o) const {
        return std::pair(decoder, row) < std::pair(o.decoder, o.row);
    }
    bool operator==(const AnnotationRowRef&) const = default;
};

// A row as shown, with its blocks, over which a repaint passes in crowded columns.
struct ShownRow : AnnotationRowRef {
    std::shared_ptr<const AnnotationBlocks> blocks;
    bool operator==(const ShownRow&) const = default; // the same row of the same listing
};

// What the lanes show of a decode.
struct ShownAnnotations {
    const AnnotationStore* store = nullptr;
    std::vector<ShownRow> rows;
    // The samples changed since the decode: the boxes are greyed until the next one.
    bool outOfDate = false;
};

// The rows of the store that hold annotations, decoders bottom first, each decoder's rows in
// the order it declares them; those in hidden are left out.
std::vector<ShownRow> annotationRows(const AnnotationStore& store);
std::vector<ShownRow> annotationRows(const AnnotationStore& store,
                                     const std::set<AnnotationRowRef>& hidden);
// Those of rows not in hidden, in their order: hiding or showing a row rescans none.
std::vector<ShownRow> shownRows(std::span<const ShownRow> rows,
                                const std::set<AnnotationRowRef>& hidden);

// "i2c: Address/data".
std::string annotationRowLabel(const AnnotationStore& store, AnnotationRowRef row);

inline constexpr Rgb kProblemColor = 0x6060F0;
inline constexpr Rgb kOutOfDateColor = 0xE0E0E0;
inline constexpr Rgb kOutOfDateTextColor = 0x808080;
Rgb annotationColor(const AnnotationStore& store, const Annotation& annotation);

// The widths of texts on a canvas, each measured once: the boxes of a row repeat a few texts
// many times, and a store keeps each distinct text in one place.
class TextWidths {
public:
    explicit TextWidths(const Canvas& canvas) : canvas_(canvas) {}
    std::int32_t of(std::string_view storedText);

private:
    const Canvas& canvas_;
    std::unordered_map<const char*, std::int32_t> known_; // by where the text lies
};

// The longest of the annotation's texts that fits width pixels; empty when none does.
std::string_view fittingText(const AnnotationStore& store, const Annotation& annotation,
                             std::int32_t width, TextWidths& widths);

// Where the rows are drawn: the trace's left column, its right end, the first sample, the scale.
struct RowPlacement {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int64_t firstSample = 0;
    ZoomScale scale;
    std::int32_t rowHeight = kAnnotationRowHeight;
};

// The columns left..right of an annotation's box, clipped to the trace; a box narrower than a
// column keeps one. None when it lies outside the trace.
struct Box {
    std::int32_t left;
    std::int32_t right;
    bool operator==(const Box&) const = default;
};
std::optional<Box> annotationBox(const Annotation& annotation, const RowPlacement& placement);

struct RowBox {
    std::uint32_t annotation; // in the store's annotations()
    Box box;
    // A run of annotations from this one on, all of its class, whose boxes join to cover box
    // and are each too narrow for a text.
    bool run = false;
    bool operator==(const RowBox&) const = default;
};
// The boxes row `index` of shown draws, left to right: of the annotations in view, in start
// order, each whose box reaches past the boxes before it; a run stands for a stretch of them.
std::vector<RowBox> rowBoxes(const ShownAnnotations& shown, std::size_t index,
                             const RowPlacement& placement);

// Draws row `index` of shown at rowTop (placement.rowHeight rows high) on canvas: its label
// left of placement.left, its boxes right of it.
void drawAnnotationRow(Canvas& canvas, const ShownAnnotations& shown, std::size_t index,
                       std::int32_t rowTop, const RowPlacement& placement);
// The boxes of row `index` alone, as drawAnnotationRow draws them: the fills of a colour
// together, in the order the colours first come, then the texts.
void drawRowBoxes(Canvas& canvas, const ShownAnnotations& shown, std::size_t index,
                  std::span<const RowBox> boxes, std::int32_t rowTop, std::int32_t rowHeight);

// The annotation whose box covers column x of row `index`, if any.
std::optional<std::uint32_t> annotationAt(const ShownAnnotations& shown, std::size_t index,
                                          std::int32_t x, const RowPlacement& placement);

// Every text of an annotation and its times: "Address write: 50 | AW: 50 | 50\n10.00 us to 30.00 us
// (20.00 us)".
std::string annotationTip(const AnnotationStore& store, const Annotation& annotation);

#include "annotation_rows.h"

#include "lane_layout.h"
#include "measure_text.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

namespace {
// Pale fills the black texts read well on, one per class in turn.
constexpr Rgb kPalette[] = {0xA0E0A0, 0xF0C8A0, 0xA0D0F0, 0xE0A0E0,
                            0xA0F0F0, 0xF0E0A0, 0xC0C0F0, 0xD0F0C0};
constexpr std::int32_t kBoxMargin = 2;   // above and below a box in its row
constexpr std::int32_t kTextInset = 2;   // left and right of a box's text
constexpr std::int32_t kMinTextRoom = 4; // narrower than any character
constexpr std::uint64_t kSteppedOver = 32;

// The first position in low..high at which passed no longer holds, where it holds for those
// before and for none after; looked for in steps that double around a guess, then by binary
// search: the row is far larger than the cache, and the annotations mostly come evenly, so a
// good guess saves the dozens of misses a search from either end makes.
template <typename Passed>
std::size_t firstNotPassed(std::size_t low, std::size_t high, std::size_t guess,
                           const Passed& passed) {
    const std::size_t g = std::clamp(guess, low, high);
    if (g < high && passed(g)) {
        low = g + 1;
        for (std::size_t step = 1; step < high - g; step *= 2) {
            if (!passed(g + step)) {
                high = g + step;
                break;
            }
            low = g + step + 1;
        }
    } else {
        high = g;
        for (std::size_t step = 1; step <= g - low; step *= 2) {
            if (passed(g - step)) {
                low = g - step + 1;
                break;
            }
            high = g - step;
        }
    }
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (passed(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// A row's annotations that may touch the samples [from, to), as the store finds them, with
// where they lie in the row and the largest end up to each.
struct RowInView {
    std::span<const std::uint32_t> annotations;
    std::size_t offset = 0;
    std::span<const std::uint64_t> endsSoFar;
};
RowInView rowInView(const AnnotationStore& store, AnnotationRowRef row, std::uint64_t from,
                    std::uint64_t to) {
    const std::span<const std::uint32_t> inView =
        store.rowAnnotations(row.decoder, row.row, from, to);
    const std::size_t offset =
        inView.empty() ? 0
                       : static_cast<std::size_t>(
                             inView.data() - store.rowAnnotations(row.decoder, row.row).data());
    return {inView, offset,
            store.rowEndsSoFar(row.decoder, row.row).subspan(offset, inView.size())};
}

// The samples the columns left..right show.
std::pair<std::uint64_t, std::uint64_t> visibleSamples(const RowPlacement& p) {
    const std::int64_t from = std::max<std::int64_t>(p.firstSample, 0);
    const std::int64_t to = p.firstSample + p.scale.samplesIn(p.right - p.left) + 1;
    return {static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(std::max(to, from))};
}
} // namespace

std::vector<ShownRow> annotationRows(const AnnotationStore& store) {
    std::vector<ShownRow> rows;
    const auto& decoders = store.decoders();
    for (unsigned d = 0; d < decoders.size(); ++d)
        for (unsigned r = 0; r < decoders[d].rows.size(); ++r) {
            const std::span<const std::uint32_t> annotations = store.rowAnnotations(d, r);
            if (annotations.empty()) continue;
            rows.push_back(
                {{d, r},
                 std::make_shared<const AnnotationBlocks>(store.annotations(), annotations)});
        }
    return rows;
}

std::vector<ShownRow> annotationRows(const AnnotationStore& store,
                                     const std::set<AnnotationRowRef>& hidden) {
    return shownRows(annotationRows(store), hidden);
}

std::vector<ShownRow> shownRows(std::span<const ShownRow> rows,
                                const std::set<AnnotationRowRef>& hidden) {
    std::vector<ShownRow> shown;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                 [&hidden](const ShownRow& row) { return !hidden.count(row); });
    return shown;
}

std::string annotationRowLabel(const AnnotationStore& store, AnnotationRowRef row) {
    const StoreDecoder& decoder = store.decoders()[row.decoder];
    return decoder.id + ": " + decoder.rows[row.row].description;
}

Rgb annotationColor(const AnnotationStore& store, const Annotation& a) {
    const std::string& id = store.classId(a);
    if (isErrorClass(id) || isWarningClass(id)) return kProblemColor;
    return kPalette[(a.decoder * 3u + a.annotationClass) % std::size(kPalette)];
}

std::int32_t TextWidths::of(std::string_view storedText) {
    const auto [known, added] = known_.try_emplace(storedText.data(), 0);
    if (added) known->second = canvas_.textWidth(storedText);
    return known->second;
}

std::string_view fittingText(const AnnotationStore& store, const Annotation& a, std::int32_t width,
                             TextWidths& widths) {
    // The decoders give the texts longest first.
    for (std::size_t i = 0; i < a.textCount; ++i) {
        const std::string_view text = store.text(a, i);
        if (widths.of(text) <= width) return text;
    }
    return {};
}

namespace {
// The column of sample s, rounded down before the first sample too, as after it: an annotation
// that starts left of the trace takes its first column only if it reaches past it. A column
// holds 128 << zoomOut samples in 1/zoom, so a shift rounds down where a division would cost.
std::int64_t columnOf(std::uint64_t s, const RowPlacement& p) {
    const std::int64_t offset = static_cast<std::int64_t>(s) - p.firstSample;
    constexpr unsigned kOneToOneShift = 7;
    static_assert(1u << kOneToOneShift == kZoomOneToOne);
    return p.left + ((offset * p.scale.zoom) >> (kOneToOneShift + p.scale.zoomOut));
}

// The column after a box of an annotation from start to end, clipped to the trace's right.
std::int64_t boxRight(std::uint64_t start, std::uint64_t end, const RowPlacement& p) {
    return std::min<std::int64_t>(std::max(columnOf(end, p), columnOf(start, p) + 1), p.right);
}

// Whether a block is of one class and, wherever it lies, each of its annotations' boxes starts
// at most a column after the one before, so that together they cover the columns from the
// first one's left on without a gap, and each is too narrow for a text. Its annotations' starts
// a column's samples apart at most lie at most a column apart; a box spans one column more than
// its samples' columns at most.
bool joinsTextless(const AnnotationBlock& block, const ZoomScale& scale) {
    constexpr std::int64_t kTextless = kMinTextRoom + 2 * kTextInset - 1; // columns at most
    return block.annotationClass != AnnotationBlock::kMixed &&
           block.widestStep <= static_cast<std::uint64_t>(scale.samplesIn(1)) &&
           block.longest < static_cast<std::uint64_t>(scale.samplesIn(kTextless));
}
} // namespace

std::optional<Box> annotationBox(const Annotation& a, const RowPlacement& p) {
    const std::int64_t left = std::max<std::int64_t>(columnOf(a.start, p), p.left);
    const std::int64_t right = boxRight(a.start, a.end, p);
    if (left >= right) return std::nullopt;
    return Box{static_cast<std::int32_t>(left), static_cast<std::int32_t>(right)};
}

std::vector<RowBox> rowBoxes(const ShownAnnotations& shown, std::size_t index,
                             const RowPlacement& p) {
    const AnnotationStore& store = *shown.store;
    const ShownRow& row = shown.rows[index];
    const auto [from, to] = visibleSamples(p);
    const RowInView view = rowInView(store, row, from, to);
    const std::span<const std::uint32_t> inView = view.annotations;
    const std::size_t offset = view.offset; // the row's blocks count from its first
    const std::span<const Annotation> all = store.annotations();
    std::vector<RowBox> boxes;
    std::int32_t drawnTo = p.left; // a box within the columns already drawn is left out
    // Samples before `covered` lie in the columns drawn, those before `coveredNext` in them or
    // the next: an annotation that starts before the one and ends before the other has its box
    // within the columns drawn, and zoomed out most do. Its start and the largest end up to it
    // both only rise along the row, so all such up to the next that is not are jumped over,
    // however long the annotations before.
    auto firstSampleOf = [&p](std::int32_t column) {
        return static_cast<std::uint64_t>(
            std::max<std::int64_t>(p.firstSample + p.scale.samplesIn(column - p.left), 0));
    };
    std::uint64_t covered = from;
    std::uint64_t coveredNext = firstSampleOf(drawnTo + 1);
    auto drawUpTo = [&](std::int64_t right) {
        drawnTo = static_cast<std::int32_t>(right);
        covered = firstSampleOf(drawnTo);
        coveredNext = firstSampleOf(drawnTo + 1);
    };
    auto passedOver = [&](std::size_t k) {
        return all[inView[k]].start < covered && view.endsSoFar[k] < coveredNext;
    };
    // The samples from one annotation's start to the next, on average over the view.
    const std::uint64_t spacing =
        inView.size() < 2
            ? 1
            : std::max<std::uint64_t>(
                  (all[inView.back()].start - all[inView.front()].start) / (inView.size() - 1), 1);
    // The largest block in view from position k that is passed over, its boxes all within the
    // columns drawn, or drawn as one run: when the first box of the run is drawn, or where it
    // is not the boxes drawn of the run lie within the one before, of the same colour. Returns
    // the annotations it takes, 0 for none.
    auto takeBlock = [&](std::size_t k) -> std::size_t {
        for (std::size_t level = row.blocks->levels(); level-- > 0;) {
            const AnnotationBlock* block =
                row.blocks->at(level, offset + k, offset + inView.size());
            if (!block) continue;
            const std::int64_t right = boxRight(block->lastStart, block->end, p);
            if (right <= drawnTo) return AnnotationBlocks::size(level);
            if (!joinsTextless(*block, p.scale)) continue;
            const std::optional<Box> first = annotationBox(all[inView[k]], p);
            if (!first || (first->right <= drawnTo &&
                           (boxes.empty() || all[boxes.back().annotation].annotationClass !=
                                                 block->annotationClass)))
                continue;
            boxes.push_back({inView[k], {first->left, static_cast<std::int32_t>(right)}, true});
            drawUpTo(right);
            return AnnotationBlocks::size(level);
        }
        return 0;
    };
    std::size_t walkTo = 0; // the annotations before it are visited one by one
    std::size_t k = 0;
    while (k < inView.size() && drawnTo < p.right) {
        if (row.blocks && k >= walkTo) {
            if (const std::size_t taken = takeBlock(k)) {
                k += taken;
                continue;
            }
            walkTo =
                ((offset + k) / AnnotationBlocks::size(0) + 1) * AnnotationBlocks::size(0) - offset;
        }
        const std::uint32_t i = inView[k];
        const Annotation& a = all[i];
        ++k;
        if (a.start < covered && a.end < coveredNext) continue;
        const std::optional<Box> box = annotationBox(a, p);
        if (!box || box->right <= drawnTo) continue;
        boxes.push_back({i, *box});
        drawUpTo(box->right);
        // A few are stepped over faster than looked for: the steps read on in memory.
        if (covered > a.start + kSteppedOver * spacing)
            k = firstNotPassed(k, inView.size(), k - 1 + (covered - a.start) / spacing, passedOver);
    }
    return boxes;
}

void drawAnnotationRow(Canvas& canvas, const ShownAnnotations& shown, std::size_t index,
                       std::int32_t rowTop, const RowPlacement& p) {
    const Rgb textColor = shown.outOfDate ? kOutOfDateTextColor : 0;
    canvas.text({kLabelPadding, rowTop + kBoxMargin, p.left - kLabelPadding / 2,
                 rowTop + p.rowHeight - kBoxMargin},
                annotationRowLabel(*shown.store, shown.rows[index]),
                TextStyle{textColor, false, kWhite});
    drawRowBoxes(canvas, shown, index, rowBoxes(shown, index, p), rowTop, p.rowHeight);
}

void drawRowBoxes(Canvas& canvas, const ShownAnnotations& shown, std::size_t index,
                  std::span<const RowBox> boxes, std::int32_t rowTop, std::int32_t rowHeight) {
    const AnnotationStore& store = *shown.store;
    const AnnotationRowRef row = shown.rows[index];
    const std::int32_t top = rowTop + kBoxMargin;
    const std::int32_t bottom = rowTop + rowHeight - kBoxMargin;
    const Rgb textColor = shown.outOfDate ? kOutOfDateTextColor : 0;
    // The boxes go to the canvas in one list per colour, the texts after them.
    std::vector<std::pair<Rgb, std::vector<Rect>>> fills;
    std::vector<std::pair<Rect, std::string_view>> texts;
    // The colours of the row's classes, each worked out once.
    std::vector<std::optional<Rgb>> classColors(store.decoders()[row.decoder].classes.size());
    TextWidths widths(canvas);
    for (const RowBox& rowBox : boxes) {
        const Box& box = rowBox.box;
        const Annotation& a = store.annotations()[rowBox.annotation];
        std::optional<Rgb>& classColor = classColors[a.annotationClass];
        if (!classColor) classColor = annotationColor(store, a);
        const Rgb color = shown.outOfDate ? kOutOfDateColor : *classColor;
        auto fill = std::find_if(fills.begin(), fills.end(),
                                 [color](const auto& f) { return f.first == color; });
        if (fill == fills.end()) fill = fills.insert(fills.end(), {color, {}});
        // Boxes of a colour that adjoin or overlap, as a run of short ones does, go as one.
        std::vector<Rect>& blocks = fill->second;
        if (!blocks.empty() && blocks.back().right >= box.left)
            blocks.back().right = std::max(blocks.back().right, box.right);
        else
            blocks.push_back({box.left, top, box.right, bottom});
        const std::int32_t room = box.right - box.left - 2 * kTextInset;
        if (rowBox.run || room < kMinTextRoom) continue;
        const std::string_view text = fittingText(store, a, room, widths);
        if (!text.empty())
            texts.push_back(
                {{box.left + kTextInset, top + 1, box.right - kTextInset, bottom}, text});
    }
    for (const auto& [color, blocks] : fills) canvas.patternBlocks(blocks, color);
    for (const auto& [cell, text] : texts)
        canvas.text(cell, text, TextStyle{textColor, false, kWhite});
}

std::optional<std::uint32_t> annotationAt(const ShownAnnotations& shown, std::size_t index,
                                          std::int32_t x, const RowPlacement& p) {
    if (!shown.store || index >= shown.rows.size() || x < p.left) return std::nullopt;
    const auto [from, to] = visibleSamples(p);
    const RowInView view = rowInView(*shown.store, shown.rows[index], from, to);
    const std::span<const Annotation> all = shown.store->annotations();
    // A box reaches column x only if its end lies at or past x's first sample, and it starts
    // in x or a column before only if its start lies at or before x's last sample. The first
    // in start order between the two that covers x is the one a walk over the whole view
    // finds; the largest end up to each tells where the first that reaches x may lie, however
    // long the annotations before it.
    const std::int64_t firstOfX = p.firstSample + p.scale.samplesIn(x - p.left);
    const std::int64_t lastOfX = p.firstSample + p.scale.samplesIn(x - p.left + 1);
    if (lastOfX < 0) return std::nullopt;
    const auto reach = static_cast<std::uint64_t>(std::max<std::int64_t>(firstOfX, 0));
    auto k = static_cast<std::size_t>(
        std::partition_point(view.endsSoFar.begin(), view.endsSoFar.end(),
                             [reach](std::uint64_t end) { return end < reach; }) -
        view.endsSoFar.begin());
    for (; k < view.annotations.size() &&
           all[view.annotations[k]].start <= static_cast<std::uint64_t>(lastOfX);
         ++k) {
        const std::optional<Box> box = annotationBox(all[view.annotations[k]], p);
        if (box && x >= box->left && x < box->right) return view.annotations[k];
    }
    return std::nullopt;
}

std::string annotationTip(const AnnotationStore& store, const Annotation& a) {
    std::string tip;
    for (std::size_t i = 0; i < a.textCount; ++i)
        tip += (i ? " | " : "") + std::string(store.text(a, i));
    return tip + "\n" + timeText(a.start) + " to " + timeText(a.end) + " (" +
           timeText(a.end - a.start) + ")";
}

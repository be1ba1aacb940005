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

// The first position from k on in a row's annotations whose start is at or past sample s,
// looked for in steps that double around a guess, then by binary search: the row is far
// larger than the cache, and the annotations mostly come evenly, so a good guess saves the
// dozens of misses a search from either end makes.
std::size_t firstStartingFrom(std::span<const std::uint32_t> row, std::span<const Annotation> all,
                              std::size_t k, std::size_t guess, std::uint64_t s) {
    auto before = [&](std::uint32_t i) { return all[i].start < s; };
    std::size_t low = k;           // all before it start before s
    std::size_t high = row.size(); // it and all after start at or past s, or it is the end
    const std::size_t g = std::clamp(guess, low, high);
    if (g < high && before(row[g])) {
        low = g + 1;
        for (std::size_t step = 1; step < high - g; step *= 2) {
            if (!before(row[g + step])) {
                high = g + step;
                break;
            }
            low = g + step + 1;
        }
    } else {
        high = g;
        for (std::size_t step = 1; step <= g - low; step *= 2) {
            if (before(row[g - step])) {
                low = g - step + 1;
                break;
            }
            high = g - step;
        }
    }
    return static_cast<std::size_t>(
        std::partition_point(row.begin() + low, row.begin() + high, before) - row.begin());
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
            std::uint64_t longest = 0;
            for (const std::uint32_t i : annotations) {
                const Annotation& a = store.annotations()[i];
                longest = std::max(longest, a.end - std::min(a.start, a.end));
            }
            rows.push_back({{d, r}, longest});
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

std::string_view fittingText(const AnnotationStore& store, const Annotation& a, std::int32_t width,
                             const Canvas& canvas) {
    // The decoders give the texts longest first.
    for (std::size_t i = 0; i < a.textCount; ++i) {
        const std::string_view text = store.text(a, i);
        if (canvas.textWidth(text) <= width) return text;
    }
    return {};
}

std::optional<Box> annotationBox(const Annotation& a, const RowPlacement& p) {
    // Rounded down before the first sample too, as after it: an annotation that starts left of
    // the trace takes its first column only if it reaches past it.
    auto column = [&p](std::uint64_t s) {
        const std::int64_t offset = static_cast<std::int64_t>(s) - p.firstSample;
        std::int64_t columns = p.scale.columnsOf(offset);
        if (offset < 0 && p.scale.samplesIn(columns) > offset) --columns;
        return p.left + columns;
    };
    const std::int64_t left = std::max<std::int64_t>(column(a.start), p.left);
    const std::int64_t right =
        std::min<std::int64_t>(std::max(column(a.end), column(a.start) + 1), p.right);
    if (left >= right) return std::nullopt;
    return Box{static_cast<std::int32_t>(left), static_cast<std::int32_t>(right)};
}

std::vector<RowBox> rowBoxes(const ShownAnnotations& shown, std::size_t index,
                             const RowPlacement& p) {
    const AnnotationStore& store = *shown.store;
    const ShownRow& row = shown.rows[index];
    const auto [from, to] = visibleSamples(p);
    const std::span<const std::uint32_t> inView =
        store.rowAnnotations(row.decoder, row.row, from, to);
    const std::span<const Annotation> all = store.annotations();
    std::vector<RowBox> boxes;
    std::int32_t drawnTo = p.left; // a box within the columns already drawn is left out
    // Samples before `covered` lie in the columns drawn, those before `coveredNext` in them or
    // the next: an annotation that starts before the one and ends before the other has its box
    // within the columns drawn, and zoomed out most do. Since one that ends at or past
    // coveredNext starts at most row.longest before it, all up to there are jumped over.
    auto firstSampleOf = [&p](std::int32_t column) {
        return static_cast<std::uint64_t>(
            std::max<std::int64_t>(p.firstSample + p.scale.samplesIn(column - p.left), 0));
    };
    std::uint64_t covered = from;
    std::uint64_t coveredNext = firstSampleOf(drawnTo + 1);
    // The samples from one annotation's start to the next, on average over the view.
    const std::uint64_t spacing =
        inView.size() < 2
            ? 1
            : std::max<std::uint64_t>(
                  (all[inView.back()].start - all[inView.front()].start) / (inView.size() - 1), 1);
    std::size_t k = 0;
    while (k < inView.size()) {
        const std::uint32_t i = inView[k];
        const Annotation& a = all[i];
        ++k;
        if (a.start < covered && a.end < coveredNext) continue;
        const std::optional<Box> box = annotationBox(a, p);
        if (!box || box->right <= drawnTo) continue;
        boxes.push_back({i, *box});
        drawnTo = box->right;
        covered = firstSampleOf(drawnTo);
        coveredNext = firstSampleOf(drawnTo + 1);
        const std::uint64_t reach =
            std::min(covered, coveredNext - std::min(coveredNext, row.longest));
        // A few are stepped over faster than looked for: the steps read on in memory.
        if (reach > a.start + kSteppedOver * spacing)
            k = firstStartingFrom(inView, all, k, k - 1 + (reach - a.start) / spacing, reach);
    }
    return boxes;
}

void drawAnnotationRow(Canvas& canvas, const ShownAnnotations& shown, std::size_t index,
                       std::int32_t rowTop, const RowPlacement& p) {
    const AnnotationStore& store = *shown.store;
    const AnnotationRowRef row = shown.rows[index];
    const std::int32_t top = rowTop + kBoxMargin;
    const std::int32_t bottom = rowTop + p.rowHeight - kBoxMargin;
    const Rgb textColor = shown.outOfDate ? kOutOfDateTextColor : 0;
    canvas.text({kLabelPadding, top, p.left - kLabelPadding / 2, bottom},
                annotationRowLabel(store, row), TextStyle{textColor, false, kWhite});
    // The boxes go to the canvas in one list per colour, the texts after them.
    std::vector<std::pair<Rgb, std::vector<Rect>>> fills;
    std::vector<std::pair<Rect, std::string_view>> texts;
    // The colours of the row's classes, each worked out once.
    std::vector<std::optional<Rgb>> classColors(store.decoders()[row.decoder].classes.size());
    for (const auto& [i, box] : rowBoxes(shown, index, p)) {
        const Annotation& a = store.annotations()[i];
        std::optional<Rgb>& classColor = classColors[a.annotationClass];
        if (!classColor) classColor = annotationColor(store, a);
        const Rgb color = shown.outOfDate ? kOutOfDateColor : *classColor;
        auto fill = std::find_if(fills.begin(), fills.end(),
                                 [color](const auto& f) { return f.first == color; });
        if (fill == fills.end()) fill = fills.insert(fills.end(), {color, {}});
        // Boxes of a colour that adjoin, as a run of short ones does, go as one.
        std::vector<Rect>& blocks = fill->second;
        if (!blocks.empty() && blocks.back().right == box.left)
            blocks.back().right = box.right;
        else
            blocks.push_back({box.left, top, box.right, bottom});
        const std::int32_t room = box.right - box.left - 2 * kTextInset;
        if (room < kMinTextRoom) continue;
        const std::string_view text = fittingText(store, a, room, canvas);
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
    const ShownRow& row = shown.rows[index];
    const auto [from, to] = visibleSamples(p);
    const std::span<const std::uint32_t> inView =
        shown.store->rowAnnotations(row.decoder, row.row, from, to);
    const std::span<const Annotation> all = shown.store->annotations();
    // A box reaches column x only if its end lies at or past x's first sample, so it starts at
    // most row.longest before that; it starts in x or a column before only if its start lies
    // at or before x's last sample. The first in start order between the two that covers x is
    // the one a walk over the whole view finds.
    const std::int64_t firstOfX = p.firstSample + p.scale.samplesIn(x - p.left);
    const std::int64_t lastOfX = p.firstSample + p.scale.samplesIn(x - p.left + 1);
    if (lastOfX < 0) return std::nullopt;
    const auto reach = static_cast<std::uint64_t>(std::max<std::int64_t>(firstOfX, 0));
    const std::uint64_t earliest = reach - std::min(reach, row.longest);
    auto k = std::partition_point(inView.begin(), inView.end(),
                                  [&](std::uint32_t i) { return all[i].start < earliest; });
    for (; k != inView.end() && all[*k].start <= static_cast<std::uint64_t>(lastOfX); ++k) {
        const std::optional<Box> box = annotationBox(all[*k], p);
        if (box && x >= box->left && x < box->right) return *k;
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

/*
 * Reads the remark area of a SampleBuffer as runs of non-zero bytes, each ended by a NUL or the
 * capacity, and keeps the two dialog models in step with it. nextRemarkByte finds a run and
 * remarkText reads its words, while a dialog's change first opens an EditScope and gives up when
 * that is refused. RemarksList works on a copy of the entries taken at construction, so its
 * positions hold only while nothing else edits the remarks.
 */
#include "remarks.h"

#include "edit_history.h"
#include "view_state.h"

namespace {
bool startsRemark(unsigned byte) {
    return byte >= 1 && byte <= 127;
}
} // namespace

std::vector<RemarkEntry> listRemarks(const SampleBuffer& buffer) {
    std::vector<RemarkEntry> entries;
    const std::uint64_t end = buffer.capacity;
    for (std::uint64_t pos = buffer.nextRemarkByte(0, end); pos < end;) {
        const auto start = static_cast<std::uint32_t>(pos);
        entries.push_back({start, buffer.remarkText(start)});
        while (pos < end && buffer.remarks[pos] != 0) ++pos;
        // pos stands on the run's NUL or at end: a run in bytes 5 to 7 gives one entry at 5, and
        // the search goes on from 8.
        pos = buffer.nextRemarkByte(pos, end);
    }
    return entries;
}

std::optional<std::uint32_t> nextRemark(const SampleBuffer& buffer, std::uint32_t q) {
    if (buffer.remarkByte(q) != 0)
        while (q < buffer.capacity && buffer.remarks[q] != 0) ++q;
    // A byte of 128 and above continues a text but starts none.
    for (std::uint64_t at = q; (at = buffer.nextRemarkByte(at, buffer.capacity)) < buffer.capacity;
         ++at)
        if (startsRemark(buffer.remarks[at])) return static_cast<std::uint32_t>(at);
    return std::nullopt;
}

void deleteRemarkAt(SampleBuffer& buffer, std::uint32_t position) {
    // remarkByte is 0 beyond the capacity, which ends the loop there.
    for (; startsRemark(buffer.remarkByte(position)); ++position) buffer.setRemarkByte(position, 0);
}

RemarkEdit::RemarkEdit(SampleBuffer& buffer, std::uint32_t menuSample)
    : buffer_(buffer), position_(buffer.remarkStart(menuSample)),
      text_(buffer.remarkText(position_)) {}

bool RemarkEdit::next() {
    const std::optional<std::uint32_t> found = nextRemark(buffer_, position_);
    if (!found) return false;
    position_ = *found;
    // Read anew from the buffer, so an edit that was not stored is dropped.
    text_ = buffer_.remarkText(position_);
    theViewState.firstSample = static_cast<std::int64_t>(position_);
    return true;
}

void RemarkEdit::store() {
    // The range is one longer than the text, for its NUL: 4 characters make 5 positions.
    const EditScope step("Remark", {position_, text_.size() + 1});
    if (step) buffer_.writeRemark(position_, text_);
}

RemarksList::RemarksList(SampleBuffer& buffer) : buffer_(buffer), entries_(listRemarks(buffer)) {}

void RemarksList::select(int index) {
    selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
}

std::optional<std::uint32_t> RemarksList::selectedPosition() const {
    if (selected_ < 0) return std::nullopt;
    return entries_[static_cast<std::size_t>(selected_)].position;
}

void RemarksList::deleteSelected() {
    if (selected_ < 0) return;
    const RemarkEntry& entry = entries_[static_cast<std::size_t>(selected_)];
    const EditScope step("Delete", {entry.position, entry.text.size() + 1});
    if (!step) return;
    deleteRemarkAt(buffer_, entry.position);
    entries_.erase(entries_.begin() + selected_);
    // Checks the old index against the shorter list: after deleting index 2 of 3 entries nothing
    // is selected, after index 1 the selection stays at 1.
    select(selected_);
}

void RemarksList::deleteAll() {
    const EditScope step("Delete All", wholeStore());
    if (!step) return;
    entries_.clear();
    selected_ = -1;
    buffer_.clearRemarks();
}

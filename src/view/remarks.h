// Remarks as the "Remark" and "Remarks" dialogs see them: the list of remark texts, the step
// to the next remark, deleting one, and models of both dialogs over the remark area of a
// SampleBuffer. Bytes of 128 and above never start a remark.
#pragma once

#include "sample_buffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RemarkEntry {
    std::uint32_t position;
    std::string text;
    bool operator==(const RemarkEntry&) const = default;
};

// One entry per maximal run of non-zero bytes in 0..capacity-1, in position order; the text
// is remarkText of the run's first position.
std::vector<RemarkEntry> listRemarks(const SampleBuffer& buffer);
// "Next" of the Remark dialog from the position q shown: skip the text at q (when its byte is
// not zero) to its NUL, then find the first byte 1..127 below capacity; nullopt when none.
std::optional<std::uint32_t> nextRemark(const SampleBuffer& buffer, std::uint32_t q);
// "Delete": clears bytes from position on while they are 1..127.
void deleteRemarkAt(SampleBuffer& buffer, std::uint32_t position);

// Model of the "Remark" dialog.
class RemarkEdit {
public:
    // position = remarkStart(menuSample), text = remarkText(position)
    RemarkEdit(SampleBuffer& buffer, std::uint32_t menuSample);
    std::uint32_t position() const { return position_; }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // "Next": moves to the next remark and sets theViewState.firstSample to it; false (and
    // nothing changes) when there is none.
    bool next();
    // "OK": writeRemark(position, text) (writeRemark cuts at the area end).
    void store();

private:
    SampleBuffer& buffer_;
    std::uint32_t position_;
    std::string text_;
};

// Model of the "Remarks" list dialog.
class RemarksList {
public:
    explicit RemarksList(SampleBuffer& buffer); // scans at construction
    const std::vector<RemarkEntry>& entries() const { return entries_; }
    int selected() const { return selected_; } // -1 none
    void select(int index);                    // out of range: -1
    // "GoTo"/double click: the position of the selected entry, nullopt without a selection.
    std::optional<std::uint32_t> selectedPosition() const;
    void deleteSelected(); // selects the entry now at the same index, if any
    void deleteAll();      // clearRemarks()

private:
    SampleBuffer& buffer_;
    std::vector<RemarkEntry> entries_;
    int selected_ = -1;
};

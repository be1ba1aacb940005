/*
 * Copies a channel's name and flag out of theChannelSettings and writes them back as one step of
 * the edit history.
 */
#include "channel_edit.h"

#include "edit_history.h"
#include "sample_buffer.h"

ChannelEdit::ChannelEdit(int index)
    : name(theChannelSettings[static_cast<std::size_t>(index)].name),
      enabled(theChannelSettings[static_cast<std::size_t>(index)].enabled != 0), index_(index) {}

std::string ChannelEdit::caption() const {
    return "Channel " + std::to_string(index_ + 1);
}

void ChannelEdit::store() const {
    const EditScope step("Channel", {});
    // Without a step the record stays as it was; the check comes before the first write.
    if (!step) return;
    ChannelSettings& channel = theChannelSettings[static_cast<std::size_t>(index_)];
    channel.name = name.substr(0, kMaxChannelName);
    channel.enabled = enabled ? 1 : 0;
}

// What the "Channel" dialog edits: a copy of one channel's name and enabled flag, taken when
// the dialog is made and written back only on OK.
#pragma once

#include <string>

class ChannelEdit {
public:
    // index: 0 to 7.
    explicit ChannelEdit(int index);

    int index() const { return index_; }
    // "Channel %u" with the channel number, index + 1.
    std::string caption() const;

    // OK: the name (cut to 32 characters) and the flag go to the channel's record.
    void store() const;

    std::string name;
    bool enabled;

private:
    int index_;
};

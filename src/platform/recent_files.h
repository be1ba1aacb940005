// The most recently used capture files, newest first, kept in the INI file as File1..File4.
#pragma once

#include "profile_file.h"

#include <string>
#include <vector>

class RecentFileList {
public:
    static constexpr std::size_t kSize = 4;
    static constexpr const char* kSection = "Recent File List";

    void add(const std::string& path);
    void remove(const std::string& path);
    const std::vector<std::string>& files() const { return files_; }
    bool empty() const { return files_.empty(); }

    void read(const ProfileFile& profile);
    void write(ProfileFile& profile) const;

private:
    std::vector<std::string> files_;
};

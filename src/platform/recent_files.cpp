/*
 * Keeps a short list of distinct paths, newest first, and copies it from and to one profile
 * section.
 */
#include "recent_files.h"

#include <algorithm>

void RecentFileList::add(const std::string& path) {
    remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > kSize) files_.resize(kSize);
}

void RecentFileList::remove(const std::string& path) {
    std::erase(files_, path);
}

void RecentFileList::read(const ProfileFile& profile) {
    files_.clear();
    for (std::size_t i = 1; i <= kSize; ++i) {
        std::string path = profile.getString(kSection, "File" + std::to_string(i));
        // Empty and repeated entries are skipped and later ones move up: a, empty, a, b loads as
        // a, b.
        if (!path.empty() && std::find(files_.begin(), files_.end(), path) == files_.end())
            files_.push_back(path);
    }
}

void RecentFileList::write(ProfileFile& profile) const {
    // Without this, entries from a longer, earlier list would survive.
    profile.removeSection(kSection);
    for (std::size_t i = 0; i < files_.size(); ++i)
        profile.setString(kSection, "File" + std::to_string(i + 1), files_[i]);
}

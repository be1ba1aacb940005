// The program's INI file: plain "[Section]" and "key=value" lines, integers as decimal text.
// Section names may contain a backslash ("Window\Min position"); keys may contain blanks. A value
// with blanks at either end, or one that begins and ends with '"', is written in double quotes,
// which reading removes.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // Re-reads the file; a missing or unreadable file reads as empty.
    void load();
    // Writes every section, over a read-only file too; false when it could not be written.
    bool save() const;

    int getInt(const std::string& section, const std::string& key, int fallback) const;
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& fallback = {}) const;
    bool has(const std::string& section, const std::string& key) const;
    void setInt(const std::string& section, const std::string& key, int value);
    void setString(const std::string& section, const std::string& key, const std::string& value);
    void removeSection(const std::string& section);

    using Section = std::vector<std::pair<std::string, std::string>>;
    // The keys and values of a section in file order; empty when there is none.
    Section entries(const std::string& section) const;

private:
    const std::string* find(const std::string& section, const std::string& key) const;

    std::string path_;
    std::vector<std::pair<std::string, Section>> sections_;
};

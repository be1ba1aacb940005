#include "profile_file.h"

#include "path_text.h"
#include "safe_file.h"

#include <charconv>
#include <fstream>

namespace {

// What reading trims from either end of a value: blanks, tabs and a carriage return.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isQuoted(const std::string& value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// A line loses its trailing blanks when read, so a value with blanks at either end (a folder
// or file name) is written in double quotes, and so is one that is itself quoted, and one
// whose line would read back as a section header (a key from a damaged file that starts with
// "[" and a value that ends with "]"). Any other value is written as it is, which is how files
// without quotes were always read.
std::string storedValue(const std::string& key, const std::string& value) {
    const bool outerBlank = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool readsAsSection =
        !key.empty() && key.front() == '[' && !value.empty() && value.back() == ']';
    return outerBlank || readsAsSection || isQuoted(value) ? '"' + value + '"' : value;
}

std::string readValue(const std::string& stored) {
    return isQuoted(stored) ? stored.substr(1, stored.size() - 2) : stored;
}

// Far above the longest line the program writes (a path, the bar layout): a longer line is
// skipped as it is read, never held whole.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// The next line of at most kMaxLineBytes; false at the end of the file. A longer line is
// passed over and the one after it returned.
bool nextLine(std::istream& in, std::string& line) {
    for (;;) {
        line.clear();
        bool overlong = false;
        int c;
        while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n') {
            if (line.size() == kMaxLineBytes) overlong = true;
            if (!overlong) line.push_back(static_cast<char>(c));
        }
        if (!overlong) return c != std::char_traits<char>::eof() || !line.empty();
        if (c == std::char_traits<char>::eof()) return false;
    }
}

} // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    load();
}

void ProfileFile::load() {
    sections_.clear();
    std::ifstream in(path_);
    std::string line;
    Section* current = nullptr;
    while (nextLine(in, line)) {
        trimRight(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            sections_.emplace_back(line.substr(1, line.size() - 2), Section{});
            current = &sections_.back().second;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!current || equals == std::string::npos) continue;
        current->emplace_back(line.substr(0, equals), readValue(line.substr(equals + 1)));
    }
}

bool ProfileFile::save() const {
    std::string text;
    for (const auto& [name, entries] : sections_) {
        text += "[" + name + "]\n";
        for (const auto& [key, value] : entries) text += key + "=" + storedValue(key, value) + "\n";
        text += "\n";
    }
    // The program's own file: start-up makes a read-only one writable, so saving does too.
    SafeFileWriter out(path_, SafeFileWriter::ReadOnly::MakeWritable);
    return out.write(text.data(), text.size()) && out.commit();
}

const std::string* ProfileFile::find(const std::string& section, const std::string& key) const {
    for (const auto& [name, entries] : sections_) {
        if (!equalsIgnoreCase(name, section)) continue;
        for (const auto& [entryKey, value] : entries)
            if (equalsIgnoreCase(entryKey, key)) return &value;
    }
    return nullptr;
}

bool ProfileFile::has(const std::string& section, const std::string& key) const {
    return find(section, key) != nullptr;
}

int ProfileFile::getInt(const std::string& section, const std::string& key, int fallback) const {
    const std::string* value = find(section, key);
    if (!value) return fallback;
    int number = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    while (begin < end && *begin == ' ') ++begin;
    auto [rest, error] = std::from_chars(begin, end, number);
    return error == std::errc() && rest != begin ? number : fallback;
}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
    const std::string* value = find(section, key);
    return value ? *value : fallback;
}

void ProfileFile::setInt(const std::string& section, const std::string& key, int value) {
    setString(section, key, std::to_string(value));
}

void ProfileFile::setString(const std::string& section, const std::string& key,
                            const std::string& value) {
    // Line breaks would split the entry; the file keeps single-line values only.
    std::string flat = value.substr(0, value.find_first_of("\r\n"));
    for (auto& [name, entries] : sections_) {
        if (!equalsIgnoreCase(name, section)) continue;
        for (auto& [entryKey, entryValue] : entries)
            if (equalsIgnoreCase(entryKey, key)) {
                entryValue = flat;
                return;
            }
        entries.emplace_back(key, flat);
        return;
    }
    sections_.emplace_back(section, Section{{key, flat}});
}

ProfileFile::Section ProfileFile::entries(const std::string& section) const {
    for (const auto& [name, entries] : sections_)
        if (equalsIgnoreCase(name, section)) return entries;
    return {};
}

void ProfileFile::removeSection(const std::string& section) {
    std::erase_if(sections_,
                  [&](const auto& entry) { return equalsIgnoreCase(entry.first, section); });
}

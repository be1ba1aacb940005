// Feeds arbitrary bytes to the INI file reader, then sets entries as the program does (the
// window placement as integers, the last folder and a recent file as texts taken from the
// input), saves, reloads and saves again. Checks that what was set reads back exactly, blanks
// at either end included, and that save, load and save give the same file.
#include "fuzz_support.h"
#include "profile_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
        std::fclose(file);
    }
    return text;
}

void writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The program's sections and keys.
constexpr const char* kPlacement = "Window\\Normal position";
constexpr const char* kMinPlacement = "Window\\Min position";
constexpr const char* kOptions = "Options";
constexpr const char* kRecent = "Recent File List";

// What the program reads at start-up; the values only have to be read without fault.
void readAsStartUp(const ProfileFile& profile) {
    for (const char* key : {"left", "top", "right", "bottom"}) profile.getInt(kPlacement, key, 30);
    profile.getInt("Window", "Show state", 1);
    profile.getInt(kMinPlacement, "x", -1);
    profile.getString(kOptions, "Path");
    for (int i = 1; i <= 4; ++i) profile.getString(kRecent, "File" + std::to_string(i));
}

// A line break would split the entry: values are cut at the first one.
std::string firstLine(const std::string& value) {
    return value.substr(0, value.find_first_of("\r\n"));
}

// What was set reads back, from memory and from the file.
void checkSet(const ProfileFile& profile, int number, const std::string& folder,
              const std::string& recent) {
    FUZZ_CHECK(profile.getInt(kPlacement, "left", ~number) == number);
    FUZZ_CHECK(profile.getString(kOptions, "Path", "-") == folder);
    FUZZ_CHECK(profile.getString(kRecent, "File1", "-") == recent);
    FUZZ_CHECK(!profile.has(kMinPlacement, "x"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = scratchFolder() + "/scope.INI";
    writeFile(path, input);

    ProfileFile profile(path);
    readAsStartUp(profile);

    int number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    const std::size_t lineEnd = input.find('\n');
    const std::string folder = input.substr(0, lineEnd);
    const std::string recent = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1, 300);
    profile.setInt(kPlacement, "left", number);
    profile.setString(kOptions, "Path", folder);
    profile.setString(kRecent, "File1", recent);
    profile.removeSection(kMinPlacement);
    const std::string flatFolder = firstLine(folder);
    const std::string flatRecent = firstLine(recent);
    checkSet(profile, number, flatFolder, flatRecent);

    FUZZ_CHECK(profile.save());
    const std::string first = readFile(path);
    ProfileFile reloaded(path);
    checkSet(reloaded, number, flatFolder, flatRecent);
    FUZZ_CHECK(reloaded.save());
    FUZZ_CHECK(readFile(path) == first);
    return 0;
}

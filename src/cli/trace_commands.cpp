/*
 * Lists the remarks of a capture and searches it for state changes, printing plain lines for
 * scripts. Both commands check their words, start the session, open the file into theSampleBuffer
 * and then query it; nothing is written back. The search keeps its position in the global
 * theViewState, which is both the input and the result of each step.
 */
#include "trace_commands.h"

#include "capture_document.h"
#include "cli_session.h"
#include "remarks.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "state_search.h"
#include "view_state.h"

#include <algorithm>
#include <cstdio>

namespace {

// Remark texts are raw bytes: a backslash and every byte outside printable ASCII are escaped
// so that each remark stays on its line and reads back unambiguously.
std::string escapedRemark(const std::string& text) {
    std::string shown;
    // Taken as unsigned, so bytes from 0x80 up compare as large values and not as negative ones.
    for (unsigned char c : text) {
        if (c == '\\') {
            shown += "\\\\";
        } else if (c < 0x20 || c > 0x7E) {
            // Room for the backslash, the x, two hex digits and the closing null: a line feed
            // becomes \x0a.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

int runRemarks(const CliArgs& args) {
    expectPositional(args, 1);
    startSession(args);
    // Set after the session starts and before the file is opened, since the reader goes by this
    // setting when it decides whether to load remarks.
    theSettings.remarksEnabled = 1;
    if (openCapture(args.positional()[0]) != 0) return kExitFailed;
    for (const RemarkEntry& entry : listRemarks(theSampleBuffer))
        std::printf("%u: %s\n", entry.position, escapedRemark(entry.text).c_str());
    return kExitOk;
}

// The length is checked here so that the message can name the argument at fault.
StatePattern statePattern(const std::string& text, const char* name) {
    if (text.size() > kMaxStatePattern)
        throw UsageError(std::string(name) + " has more than 16 characters");
    return parseStatePattern(text);
}

// Takes FILE, STATE1 and an optional STATE2. In the pattern 10 the last character is for channel
// 1, so it asks for channel 1 low and channel 2 high.
int runSearch(const CliArgs& args) {
    const std::vector<std::string>& words = args.positional();
    if (words.size() < 2) throw UsageError("missing arguments");
    if (words.size() > 3) throw UsageError("unexpected argument '" + words[3] + "'");
    if (words[1].empty()) throw UsageError("STATE1 is empty");
    const StatePattern state1 = statePattern(words[1], "STATE1");
    // Parsed even when the word is absent, so searchState gets two patterns either way.
    const StatePattern state2 = statePattern(words.size() == 3 ? words[2] : "", "STATE2");
    // Any start at or past the last sample position finds nothing, as from the end.
    const std::uint32_t from =
        std::min(args.number("--from").value_or(0), theSampleBuffer.capacity);
    startSession(args);
    if (openCapture(words[0]) != 0) return kExitFailed;
    // Puts the cursor at the start position; the search looks from the sample after it, so --from
    // 5 can first hit at sample 6.
    theViewState = ViewState{0, from, -1, -1, 0};
    bool found = false;
    // A hit moves the cursor in theViewState, and the next call goes on from there. Resetting the
    // view state inside the loop would find the same hit for ever.
    while (searchState(theSampleBuffer, state1, state2)) {
        found = true;
        const ViewState& v = theViewState;
        // The casts match %lld whatever integer types the view state uses.
        std::printf("hit: %lld first: %lld selection: %lld %lld\n",
                    static_cast<long long>(v.cursorSample), static_cast<long long>(v.firstSample),
                    static_cast<long long>(v.selBegin), static_cast<long long>(v.selEnd));
        if (!args.flag("--all")) break;
    }
    if (!found) std::printf("no hit\n");
    // No hit is also a failure status, so a script can test the result without reading the text.
    return found ? kExitOk : kExitFailed;
}

} // namespace

// Takes no --remarks option, because runRemarks turns remarks on itself.
const CliCommand remarksCommand{
    "remarks",
    "remarks FILE [--yes]",
    "list the remark texts of a capture file",
    "Reads FILE as Open does with remarks on and prints one `POSITION: TEXT` line per remark,\n"
    "in position order, as the Remarks list shows them. In TEXT a backslash is written \\\\ and\n"
    "every byte below 0x20 or above 0x7e as \\xHH. Nothing is printed when there are none.\n"
    "  --yes  answer OK to \"File too large,continue?\"",
    {{}, {"--yes"}},
    runRemarks,
};

// --from takes a value and so stands in the first list; --all and --yes are flags in the second.
const CliCommand searchCommand{
    "search",
    "search FILE [--from N] [--all] [--yes] [--] STATE1 [STATE2]",
    "find where the channels pass from one bit pattern to another",
    "Reads FILE as Open does and runs Search state with the cursor at sample N: from sample\n"
    "N + 1 on, it finds a sample matching STATE1 directly followed by one matching STATE2\n"
    "(without STATE2, the STATE1 sample itself). A pattern has at most 16 characters, the\n"
    "last one for channel 1: 0 and 1 demand that value, any other character matches both.\n"
    "A hit prints `hit: I first: F selection: B E`: the cursor, the first sample shown and\n"
    "the selection the search leaves. Without a hit it prints `no hit` and exits with 1.\n"
    "  --from N  the cursor the search starts from (default 0)\n"
    "  --all     search again from each hit and print every hit\n"
    "  --yes     answer OK to \"File too large,continue?\"\n"
    "  --        ends the options, for patterns that start with -",
    {{"--from"}, {"--all", "--yes"}},
    runSearch,
};

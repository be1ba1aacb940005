/*
 * Loads one chip catalogue into the global chip tables, prints what the loader reported and what
 * the tables then hold, and releases them. The report is printed for a failed load too; the
 * loader's result decides just the exit status.
 */
#include "catalogue_command.h"

#include "chip_catalogue.h"
#include "chip_selection.h"
#include "cli_session.h"
#include "report_box.h"

#include <cstdio>
#include <string>

namespace {

int runCatalogue(const CliArgs& args) {
    expectPositional(args, 1);
    const int result = loadChipCatalogue(args.positional()[0]);
    std::printf("result: %d\n", result);
    std::printf("error: %s\n", escapedText(pendingErrorText()).c_str());
    std::printf("chips: %u\n", theChipCount);
    std::printf("groups: %u\n", theChipGroupCount);
    for (std::uint32_t g = 0; g < theChipGroupCount; ++g) {
        const ChipGroup& group = theChipGroups[g];
        // The precision ends the output after kChipNameSize - 1 characters, so a name filling its
        // field without a terminating zero is not read beyond it.
        std::printf("group %u: %.*s [%u] first=%d\n", g, int(kChipNameSize - 1), group.name,
                    group.chipCount, group.firstChip);
        for (const std::string& line : chipListLines(g)) std::printf("  %s\n", line.c_str());
    }
    // Must follow the loop, which still reads the group table.
    releaseChipCatalogue();
    return result == kCatalogueOk ? kExitOk : kExitFailed;
}

} // namespace

const CliCommand catalogueCommand{
    "catalogue",
    "catalogue FILE",
    "load a chip catalogue and list its groups and chips",
    "Loads FILE as the chip catalogue, as start-up does, and prints the loader's result, its\n"
    "pending error text (line feeds shown as \\n), the numbers of chips and groups, and each\n"
    "group as \"group G: NAME [COUNT] first=F\" followed by its chip list as the \"Select Type\"\n"
    "dialog shows it. Exit status 0 when the load succeeded, else 1.",
    {},
    runCatalogue,
};

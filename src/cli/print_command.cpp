/*
 * Prints a capture to a PDF, optionally with decoded annotation rows under the lanes. Arguments
 * are checked first; then the session starts, the view settings are set, the capture is read and
 * decoded, and the page writer draws from the shared state. A build without PDF support still
 * checks the arguments but then only reports that it needs Qt. A build set up with a companion
 * program can instead hand the whole command line over to it.
 */
#include "print_command.h"

#include "cli_session.h"
#include "decode_command.h"
#include "print_page.h"
#include "program_layout.h"
#include "settings_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#ifdef SCOPE_CLI_PDF
#include "pdf_pages.h"
#endif

namespace {

constexpr std::uint32_t kMinResolution = 72;
constexpr std::uint32_t kMaxResolution = 4800;
constexpr std::uint32_t kDefaultResolution = kPrintDpi;

int runPrint(const CliArgs& args) {
    expectPositional(args, 2);
    const std::string page = args.value("--page").value_or("a4");
    if (page != "a4" && page != "letter") throw UsageError("--page must be a4 or letter");
    const std::uint32_t dpi = args.number("--resolution").value_or(kDefaultResolution);
    // Beyond bounding the page size, this range guarantees that the value fits the int the PDF
    // writer takes.
    if (dpi < kMinResolution || dpi > kMaxResolution)
        throw UsageError("--resolution must be 72..4800");
    const std::optional<std::uint32_t> zoom = args.number("--zoom");
    if (zoom && (*zoom < 1 || *zoom > 1024)) throw UsageError("--zoom must be 1..1024");
    const std::string grid = args.value("--grid").value_or("on");
    if (grid != "on" && grid != "off") throw UsageError("--grid must be on or off");
#ifdef SCOPE_CLI_PDF
    startSession(args);
    // Zoom is touched only when given, so otherwise the session's own value stands. The grid is
    // written every time, since its option falls back to "on".
    if (zoom) theSettings.zoom = *zoom;
    theSettings.gridShow = grid == "on" ? 1 : 0;
    if (int status = openInput(args.positional()[0], args)) return status;
    std::unique_ptr<DecodedRows> rows;
    // Decoding works on the capture just read, so it comes after openInput. Without --stack it
    // succeeds and leaves rows null.
    if (!decodeForRows(args, "print", rows)) return kExitFailed;
    // The page renderer finds the annotations through this global pointer, which only borrows
    // them: rows must stay alive until the PDF is written.
    if (rows) thePrintedAnnotations = &rows->shown;
    const std::string& output = args.positional()[1];
    const PdfResult pdf = writeCapturePdf(output, page == "a4" ? PdfPaper::A4 : PdfPaper::Letter,
                                          static_cast<int>(dpi));
    // Cleared before the result is checked, so neither way out leaves the pointer aimed at rows
    // that are about to be destroyed.
    thePrintedAnnotations = nullptr;
    if (!pdf.ok) {
        std::fprintf(stderr, "scope-cli print: cannot write %s: %s\n", output.c_str(),
                     pdf.error.c_str());
        return kExitFailed;
    }
    std::printf("pages: %u\npage: %d x %d\n", pdf.pages, pdf.width, pdf.height);
    return kExitOk;
#else
    std::fprintf(stderr, "scope-cli print: needs Qt 6, and this scope-cli was built without it\n");
    return kExitFailed;
#endif
}

} // namespace

#ifdef SCOPE_CLI_PRINT_PROGRAM
// Replaces this process with the companion program and hands on argv unchanged, so the companion
// parses the same command line and its exit code becomes this command's. It returns only on
// failure.
int runPrintProgram(char** argv) {
    // The companion is found from this program's place (beside it in the build tree, in the
    // helper folder when installed), never through PATH.
    const std::string program =
        runningProgramLayout().helperDirectory + "/" SCOPE_CLI_PRINT_PROGRAM;
    ::execv(program.c_str(), argv);
    // Reached only when execv failed, since a successful call does not return; errno still holds
    // the reason.
    std::fprintf(stderr, "scope-cli print: cannot run %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return kExitFailed;
}
#endif

const CliCommand printCommand{
    "print",
    "print INPUT OUTPUT.pdf [--page a4|letter] [--resolution DPI] [--zoom Z] [--grid on|off] "
    "[--stack STACK [--pin NAME=CHANNEL]...] [--channels N] [--clock HZ] [--remarks] "
    "[--description TEXT] [--yes]",
    "print a capture's pages (as Print does) to a PDF",
    "Reads INPUT as Open does and writes the pages Print would print to OUTPUT.pdf, drawn as\n"
    "vectors on pages without margins; prints `pages: N` and `page: W x H` (the printable\n"
    "area in device pixels). The capture options apply after the read, as for convert.\n"
    "  --page P            paper size: a4 (default) or letter\n"
    "  --resolution DPI    device pixels per inch, 72..4800 (default 600)\n"
    "  --zoom Z            the view's zoom, 1..1024 (default 128: 4 pixels per sample)\n"
    "  --grid on|off       the dotted grid (default on)\n"
    "  --stack STACK       decode first and print every decoder's annotation rows beneath\n"
    "                      the lanes, their texts as text\n"
    "  --pin NAME=CHANNEL  a channel of the first decoder, as for decode; repeatable\n"
    "  --channels N        channels per sample after the read: 1, 2, 4 or 8\n"
    "  --clock HZ          sample clock after the read, 1..4294967295\n"
    "  --remarks           read remark texts\n"
    "  --description TEXT  capture description after the read\n"
    "  --yes               answer OK to \"File too large,continue?\"",
    captureOptions({"--page", "--resolution", "--zoom", "--grid", "--stack", "--pin"}),
    runPrint,
};

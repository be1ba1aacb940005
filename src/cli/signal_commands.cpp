/*
 * Turns generate, edit, spectrum and shoot into runs on the program's global state: a command
 * checks its words, starts the session, fills theSampleBuffer and theSettings, then saves or
 * prints the result. Usage errors leave as UsageError before a capture is opened, while later
 * failures come back as exit statuses. Generate and edit share openAndApply and saveResult, so the
 * output is written only after the operation has gone through. Shoot drives an AcquisitionLoop by
 * hand instead of by a timer. The CliCommand objects at the end tie each name and help text to its
 * run function.
 */
#include "signal_commands.h"

#include "acquisition.h"
#include "buffer_edits.h"
#include "capture_document.h"
#include "cli_session.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "settings_record.h"
#include "spectrum.h"
#include "waveform_generators.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Lower end of the --size clamp. The 1024 in the help text is written out by hand, so a change
// here has to be repeated there.
constexpr std::uint32_t kMinBufferSize = 1024;

// Wraps the session's message boxes to note a question answered Cancel (or No): the command
// then ends as a failure even though the operation itself only reports "no change".
class CancelWatch {
public:
    // Taking the sink out first gives previous_ the session's own handler, which the new lambda
    // then calls. The lambda holds this, so the object must stay where it is, which is why copying
    // is deleted.
    CancelWatch() : previous_(setBoxSink({})) {
        setBoxSink([this, session = previous_](const BoxRequest& request) {
            const int answer = session(request);
            // OK and Yes are the consenting answers; anything else given to a question sets the
            // flag. Plain notices are left out, since their answer decides nothing. The flag is
            // never cleared, so one refusal among several questions is enough.
            if (box::isQuestion(request.type) && answer != box::IdOk && answer != box::IdYes)
                cancelled_ = true;
            return answer;
        });
    }
    // Puts the session's sink back, so no box can reach the lambda after its object is gone.
    ~CancelWatch() { setBoxSink(previous_); }
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

    bool cancelled() const { return cancelled_; }

private:
    BoxSink previous_;
    bool cancelled_ = false;
};

// --size N as the "Buffer setup" dialog stores it, forced into 1024..0x80000.
void applyBufferSize(const CliArgs& args) {
    // Without --size the setting stays as it was. Out-of-range values are pulled in, not refused:
    // --size 100 gives 1024 and --size 600000 gives 524288.
    if (auto size = args.number("--size"))
        theSettings.bufferSize = std::clamp(*size, kMinBufferSize, kBaseCapacity);
}

// Reads path as Open does, then the options a user would change after opening.
int openAndApply(const std::string& path, const CliArgs& args) {
    // A nonzero status is passed up unchanged. The size is set after reading so that --size has
    // the last word over a value set while the file is opened.
    if (int status = openInput(path, args)) return status;
    applyBufferSize(args);
    return kExitOk;
}

// outputIndex is the place of OUTPUT among the positional words: 1 for generate and edit, 0 for
// shoot. The caller must have checked that the word exists.
int saveResult(const CliArgs& args, std::size_t outputIndex) {
    return saveCapture(args.positional()[outputIndex]) == 0 ? kExitOk : kExitFailed;
}

// Throws for an unknown mode, which lets runGenerate call it early just for the check and
// signalParams call it again for the value.
int signalMode(const CliArgs& args) {
    const std::string mode = args.value("--mode").value_or("normal");
    if (mode == "normal") return kSignalModeNormal;
    if (mode == "add") return kSignalModeAdd;
    throw UsageError("--mode must be normal or add");
}

// The signal dialog's values: the presets, then what the options change.
SignalParams signalParams(SignalKind kind, const CliArgs& args) {
    // The presets depend on theSettings.clockHz, so this must run after the capture or the capture
    // options have set the clock. At 1000000 Hz the sinus preset is 100000 Hz.
    SignalParams params = signalPreset(kind, theSettings.clockHz);
    if (auto frequency = args.number("--freq")) params.frequency = *frequency;
    if (auto amplitude = args.number("--amp")) params.amplitude = *amplitude;
    params.mode = signalMode(args);
    return params;
}

// The last return takes whatever name is left, so runGenerate must have refused unknown names
// first. A new signal needs a line both here and in that check.
Redraw runFill(const std::string& signal, const CliArgs& args) {
    if (signal == "zero") return fillZero();
    if (signal == "noise") return fillNoise();
    if (signal == "sinus") return fillSinus(signalParams(SignalKind::Sinus, args));
    if (signal == "meander") return fillMeander(signalParams(SignalKind::Meander, args));
    return fillTriangle(signalParams(SignalKind::Triangle, args));
}

// The signal name and the mode are checked before startSession, so a mistyped command leaves the
// files alone.
int runGenerate(const CliArgs& args) {
    expectPositional(args, 2);
    const std::string& signal = args.positional()[0];
    if (signal != "zero" && signal != "sinus" && signal != "meander" && signal != "triangle" &&
        signal != "noise")
        throw UsageError("unknown signal '" + signal + "'");
    signalMode(args); // a bad --mode is a usage error before any file is touched
    startSession(args);
    if (auto input = args.value("--from")) {
        if (int status = openAndApply(*input, args)) return status;
    } else {
        // Without --from no file is opened, so the capture options are applied directly here,
        // ahead of the fill that reads the clock.
        applyCaptureOptions(args);
        applyBufferSize(args);
    }
    // Redraw::Nothing means the fill changed nothing, for instance because the frequency was
    // refused. The command then fails and OUTPUT is not written.
    if (runFill(signal, args) == Redraw::Nothing) return kExitFailed;
    return saveResult(args, 1);
}

// Sample positions are signed 32-bit in the selection, so 2147483647 is the largest accepted;
// 2147483648 would turn negative in the cast and is refused instead.
std::int32_t position(const std::string& text, const char* what) {
    const std::uint32_t value = parseUnsigned(text, what);
    if (value > INT32_MAX) throw UsageError(std::string(what) + " is too large: " + text);
    return static_cast<std::int32_t>(value);
}

// The operation named by the words after INPUT OUTPUT, checked before anything is read.
struct EditRequest {
    std::string op;
    std::uint32_t rate = 0;
    SampleSelection selection;
};

// Works on the words alone and throws on a wrong count. For "in out crop 100 200" there are five
// words, so extra is 2 and the selection becomes 100 to 200; "crop 100" has extra 1 and is
// refused.
EditRequest editRequest(const CliArgs& args) {
    const std::vector<std::string>& words = args.positional();
    if (words.size() < 3) throw UsageError("missing arguments");
    EditRequest request;
    request.op = words[2];
    const std::size_t extra = words.size() - 3;
    if (request.op == "resample") {
        if (extra != 1) throw UsageError("resample needs RATE");
        request.rate = parseUnsigned(words[3], "RATE");
    } else if (request.op == "crop") {
        if (extra != 0 && extra != 2) throw UsageError("crop takes BEGIN END or nothing");
        // With no extra words the selection keeps its default, and crop then trims to the used
        // part.
        if (extra == 2) {
            request.selection = {position(words[3], "BEGIN"), position(words[4], "END"), true};
            // END is exclusive, so equal bounds would keep no sample and are refused together with
            // reversed ones.
            if (request.selection.end <= request.selection.begin)
                throw UsageError("crop needs BEGIN below END");
        }
    } else if (request.op == "invert" || request.op == "lopass" || request.op == "expand" ||
               request.op == "compress") {
        if (extra != 0) throw UsageError("unexpected argument '" + words[3] + "'");
    } else {
        throw UsageError("unknown operation '" + request.op + "'");
    }
    return request;
}

// Falls through to crop, which relies on editRequest having let only known operations pass.
Redraw runEdit(EditRequest& request) {
    if (request.op == "invert") return invert();
    if (request.op == "lopass") return lowPass();
    if (request.op == "expand") return expand();
    if (request.op == "compress") return compress();
    if (request.op == "resample") return resample(request.rate);
    return crop(request.selection);
}

int runEditCommand(const CliArgs& args) {
    EditRequest request = editRequest(args);
    startSession(args);
    if (int status = openAndApply(args.positional()[0], args)) return status;
    // Created after the input is open, so that questions asked while reading do not count as a
    // refused edit.
    CancelWatch watch;
    // The returned Redraw is dropped on purpose: an edit that changes nothing is still saved, and
    // a refusal is told apart by the watch.
    runEdit(request);
    if (watch.cancelled()) return kExitFailed;
    return saveResult(args, 1);
}

// Opens with openCapture directly, as this command has no capture options to apply.
int runSpectrum(const CliArgs& args) {
    expectPositional(args, 1);
    startSession(args);
    if (openCapture(args.positional()[0]) != 0) return kExitFailed;
    const std::array<float, kSpectrumBins> values = captureSpectrum(theSampleBuffer);
    // Nine significant digits are enough to read a float back exactly; the cast spells out the
    // promotion printf makes anyway.
    for (std::uint32_t k = 0; k < values.size(); ++k)
        std::printf("%u %.9g\n", k, static_cast<double>(values[k]));
    return kExitOk;
}

// scope-cli produces frames on demand; nothing ticks.
class NoTimer : public AcquisitionTimer {
public:
    void start() override {}
    void stop() override {}
};

// One loop serves the whole run, because the source's frame step lives in it and must carry on
// from frame to frame. No selector is set, so the built-in synthesiser is used; it answers inside
// produceFrame, so each frame is stored before the next is asked for.
int runShoot(const CliArgs& args) {
    expectPositional(args, 1);
    const std::uint32_t frames = args.number("--frames").value_or(1);
    if (frames == 0) throw UsageError("--frames must be at least 1");
    startSession(args);
    applyCaptureOptions(args);
    NoTimer timer;
    AcquisitionLoop loop(timer);
    const bool blend = args.flag("--continuous");
    // The first failing frame ends the command before saving, so no partial run is written.
    for (std::uint32_t j = 0; j < frames; ++j)
        if (loop.produceFrame(blend) != 0) return kExitFailed;
    return saveResult(args, 0);
}

// Shared ending of the generate and edit help, so the wording of the common options stays the same
// in both.
const char* const kAfterReadHelp =
    "  --channels N        channels per sample: 1, 2, 4 or 8\n"
    "  --clock HZ          sample clock, 1..4294967295\n"
    "  --description TEXT  capture description\n"
    "  --size N            buffer size the command works on, forced into 1024..524288\n"
    "                      (default 524288)\n"
    "  --yes               answer OK to the questions";

} // namespace

// The help is joined at start-up, so static initialisers in other source files must not count on
// this object being ready.
const CliCommand generateCommand{
    "generate",
    "generate zero|sinus|meander|triangle|noise OUTPUT [--freq HZ] [--amp PCT] "
    "[--mode normal|add] [--size N] [--clock HZ] [--channels N] [--from INPUT] [--yes]",
    "fill a capture with a test signal and save it",
    std::string(
        "Starts from a cleared buffer (or from INPUT, read as Open does), runs the Edit menu's\n"
        "Fill command and writes OUTPUT as Save does. Sinus, meander and triangle take the\n"
        "\"Select Signal\" values: the presets are clock / 10 Hz (sinus) or clock / 2 Hz,\n"
        "100 % and Normal; a frequency above clock / 4 (sinus) or clock / 2 is refused with\n"
        "\"Freq too high!\". The meander alternates every sample and the triangle ramps every\n"
        "256 samples whatever the values; noise continues the program's random sequence.\n"
        "  --freq HZ           signal frequency\n"
        "  --amp PCT           amplitude in percent of 127\n"
        "  --mode normal|add   add: average the sine 1:1 with the samples already there\n"
        "  --from INPUT        start from this capture instead of a cleared buffer\n"
        "  --remarks           read (and write) remark texts\n") +
        kAfterReadHelp,
    captureOptions({"--freq", "--amp", "--mode", "--size", "--from"}),
    runGenerate,
};

const CliCommand editCommand{
    "edit",
    "edit INPUT OUTPUT invert|lopass|expand|compress|resample RATE|crop [BEGIN END] "
    "[--size N] [--clock HZ] [--channels N] [--remarks] [--yes]",
    "apply an edit to a capture and save it",
    std::string(
        "Reads INPUT as Open does, applies the Edit menu's command and writes OUTPUT as Save\n"
        "does. invert and lopass work on the buffer size; expand doubles and compress halves\n"
        "the time scale; resample RATE converts from the clock to RATE samples per second\n"
        "(the clock is kept); crop BEGIN END keeps the samples from BEGIN up to END, crop\n"
        "alone trims the length to the used part. A \"Buffer too small\" question answered\n"
        "Cancel (the default without --yes) ends with status 1 and writes nothing.\n"
        "  --remarks           read the remark texts, move them with the samples, write them\n") +
        kAfterReadHelp,
    captureOptions({"--size"}),
    runEditCommand,
};

// The two inner lists are the options that take a value and the plain flags; spectrum has only the
// flag --yes.
const CliCommand spectrumCommand{
    "spectrum",
    "spectrum INPUT [--yes]",
    "print the power spectrum of the first 512 samples",
    "Reads INPUT as Open does and prints the spectrum bar's 256 values, the power spectrum of\n"
    "the first 512 samples minus 127, one `k value` line each (the Nyquist power is added into\n"
    "entry 0).\n"
    "  --yes  answer OK to \"File too large,continue?\"",
    {{}, {"--yes"}},
    runSpectrum,
};

const CliCommand shootCommand{
    "shoot",
    "shoot OUTPUT [--frames N] [--continuous] [--clock HZ]",
    "take frames of the built-in signal source and save them",
    "Produces N frames (default 1) of the synthetic source from its start-up state and writes\n"
    "OUTPUT as Save does. Each frame is a 4096-sample sine whose frequency and amplitude step\n"
    "from frame to frame.\n"
    "  --frames N    number of frames, at least 1\n"
    "  --continuous  average each frame 1:1 with the buffer, as the running Scope does;\n"
    "                otherwise each frame replaces the samples, as Scope Shoot does\n"
    "  --clock HZ    sample clock, 1..4294967295 (default 1000000)",
    {{"--frames", "--clock"}, {"--continuous"}},
    runShoot,
};

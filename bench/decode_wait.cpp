// How long the UI thread waits while the windowed program decodes a long UART capture: a 10 ms
// timer ticks on the UI thread through Decode, while the log takes the rest of the listing a
// slice at a time, and through the repaints of the 300 ms after that; the largest gap between
// two ticks (or between the command's start and the first) is the longest wait. The listing
// replaces that of a first, unmeasured decode, or with "append" is added after it with "Append
// new".
// bench_decode_wait [SAMPLES [append]]   (QT_QPA_PLATFORM=offscreen or under Xvfb; default 10^7)
#include "command_ids.h"
#include "decoder_bar.h"
#include "log_view.h"
#include "main_frame.h"
#include "protocol_choice.h"
#include "sample_buffer.h"
#include "scope_app.h"
#include "settings_record.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace {
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The capture decode-bench.sh decodes: 8N1 text on bit 0 at 10 samples a bit, 20 idle samples
// before each line.
void writeUartCapture(std::uint8_t* samples, std::size_t size) {
    constexpr std::string_view kText = "The quick brown fox jumps over the lazy dog. ";
    std::size_t at = 0;
    auto put = [&](std::uint8_t level, std::size_t count) {
        for (std::size_t i = 0; i < count && at < size; ++i) samples[at++] = level;
    };
    while (at < size) {
        put(1, 20);
        for (const char ch : kText) {
            put(0, 10);
            for (int bit = 0; bit < 8; ++bit) put((ch >> bit) & 1, 10);
            put(1, 10);
        }
    }
}

int measure(const std::string& folder, std::uint32_t samples, bool append) {
    CScopeApp app;
    if (!app.startUp(folder + "/scope", "", {})) return 1;
    CMainFrame& frame = *app.frame();
    frame.show();
    theSettings.clockHz = 1000000;
    if (!theSampleBuffer.setCapacity(samples)) {
        std::fprintf(stderr, "bench_decode_wait: no room for %u samples\n", samples);
        return 1;
    }
    writeUartCapture(theSampleBuffer.samples.get(), samples);
    theSampleBuffer.length = samples;
    chooseProtocol("uart:baudrate=100000");
    QApplication::processEvents();
    const CLogView& log = *frame.decoderBar()->logView();
    // Runs the event loop until the log has taken all of the listing, then 300 ms more.
    auto settle = [&log](const std::function<void()>& filled) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (log.hasPendingText()) return;
            poll.stop();
            filled();
            QTimer::singleShot(300, [] { QApplication::exit(0); });
        });
        poll.start(0);
        QApplication::exec();
    };
    frame.commands().execute(cmd::Decode);
    settle([] {});
    if (append) theSettings.decoderAppendNew = 1;

    // The times of the ticks, and of the command's start and end.
    std::vector<qint64> ticks{0};
    QElapsedTimer wall;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ticks.push_back(wall.nsecsElapsed()); });
    const double uiBefore = cpuSeconds(RUSAGE_THREAD);
    wall.start();
    probe.start(10);
    frame.commands().execute(cmd::Decode);
    const qint64 decoded = wall.nsecsElapsed();
    const double uiCpu = cpuSeconds(RUSAGE_THREAD) - uiBefore;
    // And the rest of the listing and the repaints that follow.
    qint64 filled = 0;
    double uiCpuFilled = 0;
    settle([&] {
        filled = wall.nsecsElapsed();
        uiCpuFilled = cpuSeconds(RUSAGE_THREAD) - uiBefore;
    });
    ticks.push_back(wall.nsecsElapsed());
    probe.stop();

    // The longest gap between ticks that ended by `until`, and from then on.
    auto longestWait = [&ticks](qint64 from, qint64 until) {
        qint64 worst = 0;
        for (std::size_t i = 1; i < ticks.size(); ++i)
            if (ticks[i] > from && ticks[i - 1] < until)
                worst = std::max(worst, ticks[i] - ticks[i - 1]);
        return static_cast<long long>(worst / 1000000);
    };
    auto ms = [](qint64 ns) { return static_cast<long long>(ns / 1000000); };
    const QString text = frame.decoderBar()->logView()->getAllText();
    std::printf("samples: %u\ndecode in the window: %lld ms\nlisting all in the log: %lld ms "
                "later\nticks: %zu\nlongest wait of the UI thread until the command returned: "
                "%lld ms\nuntil the listing was in: %lld ms\nafter it, in 300 ms: %lld ms\n"
                "UI thread CPU until the command returned: %.0f ms\nuntil the listing was in: "
                "%.0f ms\nlog: %lld lines\n",
                samples, ms(decoded), ms(filled - decoded), ticks.size() - 2,
                longestWait(0, decoded), longestWait(decoded, filled),
                longestWait(filled, ticks.back()), uiCpu * 1000, uiCpuFilled * 1000,
                static_cast<long long>(text.count(QLatin1Char('\n'))));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::uint32_t samples =
        argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 0)) : 10000000;
    // A folder of its own, so that the settings are the defaults and not a former run's.
    std::string folder = std::filesystem::temp_directory_path() / "scope-decode-wait-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    const int status = measure(folder, samples, argc > 2 && std::string_view(argv[2]) == "append");
    std::filesystem::remove_all(folder);
    return status;
}

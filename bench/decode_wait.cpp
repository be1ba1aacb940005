// How long the UI thread waits while the windowed program decodes a long UART capture: a 10 ms
// timer ticks on the UI thread through Decode, while the log takes the rest of the listing a
// slice at a time, and through the repaints of the 300 ms after that; the largest gap between
// two ticks (or between the command's start and the first) is the longest wait. The listing
// replaces that of a first, unmeasured decode, or with "append" is added after it with "Append
// new". Then the log-trace link: the UI time of a click on the box of the last byte, which
// selects its line in the log, once while the listing is still going in and then once it is all
// in, and of a double click on that line, which shows and selects the byte's samples.
// bench_decode_wait [SAMPLES [append]]   (QT_QPA_PLATFORM=offscreen or under Xvfb; default 10^7)
#include "command_ids.h"
#include "decoder_bar.h"
#include "decoder_commands.h"
#include "decoder_run.h"
#include "log_view.h"
#include "main_frame.h"
#include "protocol_choice.h"
#include "sample_buffer.h"
#include "scope_app.h"
#include "scope_view.h"
#include "settings_record.h"
#include "view_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTextBlock>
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

// The last byte of the decode and the row its box is drawn in.
struct LastByte {
    std::uint32_t index;
    Annotation annotation;
    std::size_t row;
};

LastByte lastByte(const CScopeView& view) {
    const AnnotationStore& store = *theDecodedAnnotations;
    const std::span<const Annotation> all = store.annotations();
    std::uint32_t index = static_cast<std::uint32_t>(all.size());
    while (index > 0 && store.classId(all[index - 1]) != "rx-data") --index;
    const Annotation& a = all[index - 1];
    const std::vector<ShownRow>& rows = view.annotations().rows;
    std::size_t row = 0;
    while (row + 1 < rows.size() && annotationRowLabel(store, rows[row]) != "uart: RX") ++row;
    return {index - 1, a, row};
}

void send(QWidget* widget, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Milliseconds of the UI thread from the first event sent to the end of their handling, and to
// the end of the turn of the event loop after it (the repaints they cause; while the listing goes
// in, a slice of it too).
struct UiTime {
    double handled;
    double painted;
};

UiTime uiTime(const std::function<void()>& events) {
    QElapsedTimer clock;
    clock.start();
    events();
    const qint64 handled = clock.nsecsElapsed();
    QApplication::processEvents();
    return {static_cast<double>(handled) / 1e6, static_cast<double>(clock.nsecsElapsed()) / 1e6};
}

// A click in the middle of the last byte's box, the view showing it.
UiTime clickLastBox(CMainFrame& frame, const LastByte& last) {
    CScopeView& view = *frame.view();
    showDecoded(frame, last.annotation.start, last.annotation.end);
    QApplication::processEvents();
    const ViewGeometry& g = view.viewGeometry();
    const auto middle = static_cast<std::int64_t>(last.annotation.start + last.annotation.end) / 2;
    const QPoint at(g.columnOf(middle),
                    8 + g.lanes.rowTop(static_cast<std::int32_t>(last.row)) + 10);
    return uiTime([&] {
        send(&view, QEvent::MouseButtonPress, at);
        send(&view, QEvent::MouseButtonRelease, at);
    });
}

// A double click on the log's line, scrolled into view.
UiTime doubleClickLine(CLogView& log, int line) {
    log.selectLine(line);
    QApplication::processEvents();
    const QPoint at = log.cursorRect(QTextCursor(log.document()->findBlockByNumber(line))).center();
    return uiTime([&] {
        send(log.viewport(), QEvent::MouseButtonPress, at);
        send(log.viewport(), QEvent::MouseButtonRelease, at);
        send(log.viewport(), QEvent::MouseButtonDblClick, at);
        send(log.viewport(), QEvent::MouseButtonRelease, at);
    });
}

// The medians of handled and painted.
UiTime median(std::vector<UiTime> times) {
    auto middle = [&times](double UiTime::*part) {
        std::vector<double> values;
        for (const UiTime& t : times) values.push_back(t.*part);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {middle(&UiTime::handled), middle(&UiTime::painted)};
}

int measure(const std::string& folder, std::uint32_t samples, bool append) {
    CScopeApp app;
    if (!app.startUp(folder + "/scope", "", {})) return 1;
    CMainFrame& frame = *app.frame();
    frame.show();
    frame.resize(1200, 900);
    frame.view()->setLogicLanes(true);
    theSettings.clockHz = 1000000;
    if (!theSampleBuffer.setCapacity(samples)) {
        std::fprintf(stderr, "bench_decode_wait: no room for %u samples\n", samples);
        return 1;
    }
    writeUartCapture(theSampleBuffer.samples.get(), samples);
    theSampleBuffer.length = samples;
    chooseProtocol("uart:baudrate=100000");
    QApplication::processEvents();
    CLogView& log = *frame.decoderBar()->logView();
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
    const bool pendingAtClick = log.hasPendingText();
    const LastByte last = lastByte(*frame.view());
    const UiTime pendingClick = clickLastBox(frame, last);
    // And the rest of the listing and the repaints that follow.
    qint64 filled = 0;
    double uiCpuFilled = 0;
    settle([&] {
        filled = wall.nsecsElapsed();
        uiCpuFilled = cpuSeconds(RUSAGE_THREAD) - uiBefore;
    });
    ticks.push_back(wall.nsecsElapsed());
    probe.stop();
    const int pendingLine = log.textCursor().hasSelection() ? log.textCursor().blockNumber() : -1;

    std::vector<UiTime> clicks, doubleClicks;
    int line = -1;
    for (int round = 0; round < 7; ++round) {
        log.setTextCursor(QTextCursor(log.document()));
        clicks.push_back(clickLastBox(frame, last));
        line = log.textCursor().hasSelection() ? log.textCursor().blockNumber() : -1;
        if (line < 0) break;
        theViewState.selBegin = theViewState.selEnd = -1;
        doubleClicks.push_back(doubleClickLine(log, line));
    }
    const bool shown = theViewState.selBegin == static_cast<std::int64_t>(last.annotation.start) &&
                       theViewState.selEnd == static_cast<std::int64_t>(last.annotation.end);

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
    const UiTime click = median(clicks);
    std::printf("box click while the listing went in (%s): %.2f ms handled, %.2f ms with the "
                "turn after it; line %d\n",
                pendingAtClick ? "pending" : "all in", pendingClick.handled, pendingClick.painted,
                pendingLine);
    std::printf("box click, median of %zu: %.2f ms handled, %.2f ms painted; line %d\n",
                clicks.size(), click.handled, click.painted, line);
    if (!doubleClicks.empty()) {
        const UiTime doubleClick = median(doubleClicks);
        std::printf("line double click, median of %zu: %.2f ms handled, %.2f ms painted; %s\n",
                    doubleClicks.size(), doubleClick.handled, doubleClick.painted,
                    shown ? "its samples selected" : "NOT SELECTED");
    }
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

// Scope from the demo device in the windowed program, offscreen: frames per second, the share
// of a processor the whole program and its UI thread use, and how late a 10 ms UI timer fires
// (the window's responsiveness) while the run goes on. With --frame, one long Scope Shoot frame
// instead, shown as it comes as the window does: its time, the same shares and lateness, and
// its samples written to OUT for comparing with sigrok-cli's.
// device_bench [SECONDS]                  (QT_QPA_PLATFORM=offscreen; 1 MHz, 4096-sample frames)
// device_bench --frame SAMPLES RATE OUT   (8 channels)
#include "command_ids.h"
#include "device_choice.h"
#include "main_frame.h"
#include "sample_buffer.h"
#include "scope_app.h"
#include "settings_record.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool oneFrame = argc == 5 && std::strcmp(argv[1], "--frame") == 0;
    const double seconds = !oneFrame && argc > 1 ? std::atof(argv[1]) : 5;
    const std::string folder = std::filesystem::temp_directory_path() / "scope-device-bench";
    std::filesystem::create_directories(folder);

    CScopeApp app;
    if (!app.startUp(folder + "/scope", "", {})) return 1;
    CMainFrame& frame = *app.frame();
    theDeviceChoice = {"demo", "", "Demo device"};
    theSettings.clockHz = oneFrame ? static_cast<std::uint32_t>(std::atoll(argv[3])) : 1000000;
    theSettings.bufferSize = oneFrame ? static_cast<std::uint32_t>(std::atoll(argv[2])) : 4096;
    theSettings.channelCount = 8;

    // What the frame does with each device frame, counted; a long frame keeps the frame's own.
    long frames = 0;
    if (!oneFrame)
        frame.acquisition().setFrameListener([&frame, &frames](const std::string& error) {
            if (!error.empty()) {
                std::fprintf(stderr, "device_bench: %s\n", error.c_str());
                QApplication::exit(1);
                return;
            }
            ++frames;
            frame.reloadModeBar();
            frame.refreshAll();
            frame.updateSizePane();
        });

    qint64 worstLateness = 0;
    QElapsedTimer tick;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worstLateness = std::max(worstLateness, tick.elapsed() - 10);
        tick.restart();
        if (oneFrame && !frame.acquisition().frameUnderWay()) QApplication::exit(0);
    });

    const double processBefore = cpuSeconds(RUSAGE_SELF);
    const double uiBefore = cpuSeconds(RUSAGE_THREAD);
    QElapsedTimer wall;
    wall.start();
    tick.start();
    probe.start();
    frame.commands().execute(oneFrame ? cmd::ScopeShoot : cmd::Scope);
    if (!oneFrame)
        QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QApplication::exit(0); });
    const int status = QApplication::exec();
    frame.commands().execute(cmd::Stop);
    const double elapsed = wall.elapsed() / 1000.0;
    const double process = cpuSeconds(RUSAGE_SELF) - processBefore;
    const double ui = cpuSeconds(RUSAGE_THREAD) - uiBefore;
    if (oneFrame) {
        const SampleBuffer& buffer = theSampleBuffer;
        std::ofstream(argv[4], std::ios::binary)
            .write(reinterpret_cast<const char*>(buffer.samples.get()), buffer.length);
        std::printf("samples: %u\nwall: %.2f s\nprogram CPU: %.2f s\nUI thread CPU: %.2f s\n"
                    "worst lateness of a 10 ms UI timer: %lld ms\n",
                    buffer.length, elapsed, process, ui, static_cast<long long>(worstLateness));
        return status;
    }
    std::printf("frames per second: %.1f\nprogram CPU: %.1f %%\nUI thread CPU: %.1f %%\n"
                "worst lateness of a 10 ms UI timer: %lld ms\n",
                frames / elapsed, 100 * process / elapsed, 100 * ui / elapsed,
                static_cast<long long>(worstLateness));
    return status;
}

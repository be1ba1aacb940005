// scope: the windowed program.
#include "command_line.h"
#include "deferred_icon_style.h"
#include "message_box_sink.h"
#include "program_version.h"
#include "scope_app.h"
#include "toolbar_icons.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Whether a session bus can be reached without starting one: its address is set or the
// per-user socket exists. A bus started just for this run holds no global menu, so asking it
// would only cost start-up the launch of dbus-launch.
bool sessionBusReachable() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so --help and --version need no display.
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(usageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", versionLine().c_str());
        return 0;
    case CommandLine::Action::UsageError:
        std::fprintf(stderr, "scope: %s\n%s", line.error.c_str(), usageText().c_str());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // The menu bar offers itself to a desktop's global menu over the session bus.
    if (!sessionBusReachable()) QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    QApplication::setStyle(
        new DeferredIconStyle(QStyleFactory::create(QApplication::style()->name())));
    QApplication::setApplicationName("scope");
    QApplication::setDesktopFileName("scope");
    QApplication::setWindowIcon(toolIcon(ToolIcon::Scope));
    QStringList files;
    if (line.file) files << QFile::decodeName(QByteArray::fromStdString(*line.file));
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string configHome = xdg && *xdg ? xdg : home ? std::string(home) + "/.config" : "";

    installMessageBoxSink();
    CScopeApp app;
    if (!app.startUp(QApplication::applicationFilePath().toStdString(), configHome, files))
        return 1;
    return QApplication::exec();
}

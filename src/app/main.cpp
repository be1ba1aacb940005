// scope: the windowed program.
#include "deferred_icon_style.h"
#include "message_box_sink.h"
#include "scope_app.h"
#include "toolbar_icons.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdlib>
#include <string>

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
    // The menu bar offers itself to a desktop's global menu over the session bus.
    if (!sessionBusReachable()) QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    QApplication::setStyle(
        new DeferredIconStyle(QStyleFactory::create(QApplication::style()->name())));
    QApplication::setApplicationName("scope");
    QApplication::setDesktopFileName("scope");
    QApplication::setWindowIcon(toolIcon(ToolIcon::Scope));
    QStringList files = QApplication::arguments().mid(1);
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string configHome = xdg && *xdg ? xdg : home ? std::string(home) + "/.config" : "";

    installMessageBoxSink();
    CScopeApp app;
    if (!app.startUp(QApplication::applicationFilePath().toStdString(), configHome, files))
        return 1;
    return QApplication::exec();
}

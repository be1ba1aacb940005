// scope: the windowed program.
#include "message_box_sink.h"
#include "scope_app.h"
#include "toolbar_icons.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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

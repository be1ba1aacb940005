#include "qt_session.h"

namespace {
QtMessageHandler qtHandler = nullptr;

// Qt's notes about the session (no runtime folder, an offscreen platform) mean nothing to a
// command-line user; the command reports its own failures. Only critical messages go on.
void criticalOnly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtHandler) qtHandler(type, context, text);
}
} // namespace

QtSession::QtSession() {
    static int argc = 1;
    static char name[] = "scope-cli";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    qtHandler = qInstallMessageHandler(criticalOnly);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_.emplace(argc, argv);
}

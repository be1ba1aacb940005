// The floor of the windowed program's start-up: a bare QMainWindow of Qt 6 at the size and
// place the program opens with when no placement is stored. With --status it also shows one
// status-bar message: the first text of a window sets up the font system, which the bare
// window never does.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("bare_window");
    window.setGeometry(30, 30, 622, 422);
    if (argc > 1 && std::strcmp(argv[1], "--status") == 0) window.statusBar()->showMessage("Ready");
    window.show();
    return QApplication::exec();
}

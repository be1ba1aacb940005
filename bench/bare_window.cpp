// The floor of the windowed program's start-up: a bare QMainWindow of Qt 6 at the size and
// place the program opens with when no placement is stored.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("bare_window");
    window.setGeometry(30, 30, 622, 422);
    window.show();
    return QApplication::exec();
}

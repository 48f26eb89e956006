// The yardstick for start-up: a minimal Qt 6 Widgets program that shows one main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(660, 485);
    window.show();
    return app.exec();
}

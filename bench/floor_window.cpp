// The floor of the start-up benchmark: the least a Qt Widgets program does to
// put one frameless window of the panel's outer size on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(199, 283);
    window.show();
    return app.exec();
}

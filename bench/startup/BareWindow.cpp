// The start-up baseline: the least a Qt Widgets program does to put a window
// of the splash's size on the screen.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(441, 436);
    window.show();
    return app.exec();
}

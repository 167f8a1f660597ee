#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle("ZVMS Pro");
    frame.resize(1024, 720);
    frame.show();
    return app.exec();
}

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "app/aboutdlg.h"
#include "platform/qt/qtplatform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::qt::QtPlatform platform;  // real message boxes, dialogs and UI-thread waits

    QMainWindow frame;
    frame.setWindowTitle("ZVMS Pro");
    frame.resize(1024, 720);
    QObject::connect(frame.menuBar()->addAction("&About ZVMS Pro..."), &QAction::triggered, &frame, [&frame] {
        CAboutDlg dlg(&frame);
        dlg.DoModal();
    });
    frame.show();
    return app.exec();
}

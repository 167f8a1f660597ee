#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "app/aboutdlg.h"
#include "platform/qt/qtmessagetarget.h"
#include "platform/qt/qtplatform.h"
#include "platform/qt/qttimerhost.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::qt::QtPlatform platform;  // real message boxes, dialogs and UI-thread waits

    QMainWindow frame;
    frame.setWindowTitle("ZVMS Pro");
    frame.resize(1024, 720);
    // The frame's posted messages and window timers; their handlers come with the main frame.
    platform::qt::QtMessageTarget frameMessages(&frame);
    platform::qt::QtTimerHost frameTimers(&frame);
    platform::SetMainWindowTarget(frameMessages.Handle());
    QObject::connect(frame.menuBar()->addAction("&About ZVMS Pro..."), &QAction::triggered, &frame, [&frame] {
        CAboutDlg dlg(&frame);
        dlg.DoModal();
    });
    frame.show();
    int rc = app.exec();
    platform::SetMainWindowTarget(nullptr);
    return rc;
}

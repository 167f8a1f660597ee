#include <QApplication>

#include "app/mainfrm.h"
#include "app/zvtool.h"
#include "platform/qt/qtplatform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::qt::QtPlatform platform;  // real message boxes, dialogs and UI-thread waits
    CZVToolApp theApp;
    if (!theApp.InitInstance(argc, argv))
        return 0;
    return app.exec();
}

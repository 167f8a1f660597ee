#include <QApplication>

#include "app/mainfrm.h"
#include "app/zvtool.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CZVToolApp theApp;
    if (!theApp.InitInstance(argc, argv))
        return 0;
    return app.exec();
}

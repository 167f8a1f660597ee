#include <QApplication>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <string>

#include "app/mainfrm.h"
#include "app/signalclose.h"
#include "app/zvtool.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/qt/qtplatform.h"
#include "shell/servicepassword.h"

namespace {

// "zvmspro --set-service-password" reads the password from standard input and
// keeps only its salted hash in the settings file.
int SetServicePassword()
{
    std::string line;
    std::getline(std::cin, line);
    if (line.empty()) {
        std::cerr << "No password given.\n";
        return 1;
    }
    const std::string hash = ServicePassword::MakeHash(CString::FromUtf8(line));
    if (const CString problem = platform::CheckWritableFolder(platform::SettingsFolder()); !problem.IsEmpty()) {
        std::cerr << problem.ToUtf8() << "\n";
        return 1;
    }
    const CString ini = platform::SettingsFile();
    if (hash.empty() || !WritePrivateProfileString(u"Service", u"password", CString(hash), ini)) {
        const std::string why = ServicePassword::CryptoError();
        std::cerr << "The service password could not be stored in " << ini.ToUtf8() << (why.empty() ? "" : ": ")
                  << why << ".\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--set-service-password") == 0)
        return SetServicePassword();
    // "zvmspro --quit-after-start" closes the window, the ordinary way, as soon as it is up.
    const bool quitAfterStart = argc == 2 && std::strcmp(argv[1], "--quit-after-start") == 0;
    if (quitAfterStart)
        argc = 1;
    QApplication app(argc, argv);
    platform::qt::QtPlatform platform;  // real message boxes, dialogs and UI-thread waits
    CZVToolApp theApp;
    // SIGTERM and SIGINT close the window in order, as a logout does.
    CSignalClose signalClose([&theApp]() -> QWidget* { return theApp.GetMainWnd(); });
    if (!theApp.InitInstance(argc, argv))
        return 0;
    if (quitAfterStart)
        QTimer::singleShot(0, theApp.GetMainWnd(), &QWidget::close);
    return app.exec();
}

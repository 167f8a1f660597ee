// Draws the pictures of the main window's first start into the resources, in
// the layout of the user's picture cache (platform/qt/iconcache.h), so that the
// first start after an install reads them and parses no SVG file:
//   zv_seedpictures <resource folder>
// The window is shown offscreen with a scratch program folder until its first
// paint and the panes made after it; what it drew is left under
// <resource folder>/iconseed/. Nothing else of the run is kept. A run that
// cannot draw them says why and leaves the folder out: the program then draws
// the pictures at its first start, as it would without the folder.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "app/mainfrm.h"
#include "app/zvtool.h"
#include "platform/folders.h"
#include "platform/qt/qtplatform.h"

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv_seedpictures <resource folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString resources = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString seed = resources + QStringLiteral("iconseed/");
    // Drawn afresh: a seed of an older theme or program is of no use.
    if (QDir(seed).exists() && !QDir(seed).removeRecursively()) {
        std::fprintf(stderr, "zv_seedpictures: cannot empty %s\n", qPrintable(seed));
        return 1;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "zv_seedpictures: no scratch folder\n");
        return 1;
    }
    // A window that does not come up (a prompt waiting for an answer nobody
    // gives) ends the run rather than the build.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&seed] {
        std::fprintf(stderr, "zv_seedpictures: the main window did not paint; no pictures drawn\n");
        QDir(seed).removeRecursively();
        std::fflush(stderr);
        _exit(0);
    });
    watchdog.start(60000);
    platform::qt::QtPlatform platform;
    const CString program = CString::FromUtf8(scratch.path().toStdString() + "/");
    platform::SetProgramFolderForTest(program);
    platform::SetConfigFolderForTest(program);
    platform::SetResourceFolderForTest(CString::FromUtf8(resources.toStdString()));
    platform::SetCacheFolderForTest(CString::FromUtf8(seed.toStdString()));
    FirstPaint watcher;
    CMainFrame* shown = nullptr;
    CZVToolApp theApp;
    theApp.m_beforeCreate = [&](CMainFrame& f) {
        f.installEventFilter(&watcher);
        shown = &f;
    };
    const char* args[] = {argv[0]};
    if (!theApp.InitInstance(1, args) || !shown) {
        std::fprintf(stderr, "zv_seedpictures: the main window did not start; no pictures drawn\n");
        QDir(seed).removeRecursively();
        std::fflush(stderr);
        _exit(0);
    }
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (watcher.painted && !shown->PaneViewsHeld())
            app.quit();
    });
    check.start(10);
    app.exec();
    // Ends here: closing the window would save a session nobody had.
    std::fflush(stderr);
    _exit(0);
}

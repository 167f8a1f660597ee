// Started by the start-up benchmark: shows the program's main frame as the
// program does, writes its first-paint report (childpeak.h) to the given pipe and ends
// at once.
//
//   zv_bench_child_startup FD PROGRAM_FOLDER RESOURCE_FOLDER [--close]
//
// With --close the frame closes as the user would after its first paint, so
// that the program folder holds what a start after a session finds.
#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "childpeak.h"

#include "app/mainfrm.h"
#include "app/zvtool.h"
#include "platform/folders.h"
#include "platform/qt/qtplatform.h"

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(int fd, std::function<void()> then) : m_fd(fd), m_then(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [this] {
                benchchild::ReportFirstPaint(m_fd);
                m_then();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_fd;
    std::function<void()> m_then;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const int fd = std::atoi(argv[1]);
    const bool closeAfter = argc > 4 && std::strcmp(argv[4], "--close") == 0;
    QApplication app(argc, argv);
    platform::qt::QtPlatform platform;
    platform::SetProgramFolderForTest(CString::FromUtf8(argv[2]));
    platform::SetConfigFolderForTest(CString::FromUtf8(argv[2]));
    platform::SetResourceFolderForTest(CString::FromUtf8(argv[3]));
    CMainFrame* shown = nullptr;
    FirstPaint watcher(fd, [&] {
        if (closeAfter && shown)
            shown->close();  // saves layout, settings and scan file
        else
            _exit(0);  // nothing of the run is saved
    });
    CZVToolApp theApp;
    const char* args[] = {argv[0]};
    theApp.m_beforeCreate = [&](CMainFrame& f) {
        f.installEventFilter(&watcher);
        shown = &f;
    };
    if (!theApp.InitInstance(1, args))
        return 1;
    return app.exec();
}

// Started by the start-up benchmark: shows either the program's main frame or a
// bare Qt main window and writes one byte to the given pipe at its first paint.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/mainfrm.h"
#include "app/zvtool.h"

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(int fd) : m_fd(fd) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [fd = m_fd] {
                const char byte = 'p';
                (void)!write(fd, &byte, 1);
                _exit(0);  // nothing of the run is saved
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_fd;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const bool frame = std::strcmp(argv[1], "frame") == 0;
    const int fd = std::atoi(argv[2]);
    QApplication app(argc, argv);
    FirstPaint watcher(fd);
    if (frame) {
        CZVToolApp theApp;
        const char* args[] = {argv[0]};
        theApp.m_beforeCreate = [&watcher](CMainFrame& f) { f.installEventFilter(&watcher); };
        if (!theApp.InitInstance(1, args))
            return 1;
        return app.exec();
    }
    QMainWindow bare;
    bare.installEventFilter(&watcher);
    bare.resize(1400, 800);
    bare.show();
    return app.exec();
}

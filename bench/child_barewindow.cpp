// Started by the start-up benchmark as its reference: a bare Qt main window
// (a dock holding a tree, and a status bar) in a program that links Qt
// Widgets alone; writes its first-paint report (childpeak.h) to the given pipe and
// ends at once.
//
//   zv_bench_child_barewindow FD
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <unistd.h>

#include "childpeak.h"

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(int fd) : m_fd(fd) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [fd = m_fd] {
                benchchild::ReportFirstPaint(fd);
                _exit(0);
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
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    FirstPaint watcher(std::atoi(argv[1]));
    QMainWindow bare;
    auto* dock = new QDockWidget(QStringLiteral("Devices"), &bare);
    auto* tree = new QTreeWidget(dock);
    tree->setHeaderHidden(true);
    for (int i = 0; i < 3; ++i)
        new QTreeWidgetItem(tree, QStringList(QStringLiteral("Unit %1").arg(i + 1)));
    dock->setWidget(tree);
    bare.addDockWidget(Qt::LeftDockWidgetArea, dock);
    bare.statusBar()->showMessage(QStringLiteral("Ready"));
    bare.installEventFilter(&watcher);
    bare.resize(1400, 800);
    bare.show();
    return app.exec();
}

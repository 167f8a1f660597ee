/*
 * Turns SIGTERM and SIGINT into a window close on the UI thread. OnSignal writes a byte to g_pipe,
 * the notifier calls OnSignalled, and CloseStep closes dialogs and then the main window. Handler
 * and object share g_pipe and g_pending, which the handler sets and CloseStep clears just before
 * it asks the main window to close.
 */
#include "app/signalclose.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_pending = 0;
struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGTERM, SIGINT};

// Async-signal-safe only: write(), signal(), raise().
void OnSignal(int sig)
{
    const int saved = errno;
    if (g_pending) {
        // The first request was never taken: the event loop does not run.
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so the raised one takes effect when
        // OnSignal returns.
        std::raise(sig);
    }
    g_pending = 1;
    const unsigned char byte = static_cast<unsigned char>(sig);
    (void)!write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

CSignalClose::CSignalClose(std::function<QWidget*()> window) : m_window(std::move(window))
{
    if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "The close-on-signal pipe could not be made: SIGTERM and SIGINT end the program unsaved.\n");
        return;
    }
    m_pNotifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnSignalled(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_bInstalled = true;
    for (int i = 0; i < 2; ++i)
        if (sigaction(kSignals[i], &action, &g_previous[i]) != 0)
            m_bInstalled = false;
    if (!m_bInstalled)
        std::fprintf(stderr, "The SIGTERM and SIGINT handlers could not be installed.\n");
}

CSignalClose::~CSignalClose()
{
    // The former handlers return while the pipe is still open, since OnSignal writes to it.
    if (m_bInstalled)
        for (int i = 0; i < 2; ++i)
            sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_pNotifier;
    if (g_pipe[0] >= 0) {
        close(g_pipe[0]);
        close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

void CSignalClose::OnSignalled()
{
    unsigned char bytes[16];
    // The pipe is non-blocking, so read() fails once it is empty and ends the loop; several
    // waiting signals start one round of closing.
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    CloseStep(0);
}

// Modal dialogs first, each from the event loop that runs it; then the main
// window. A dialog that will not close is given up after a few tries.
void CSignalClose::CloseStep(int attempts)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && attempts < 20) {
        modal->close();
        // The dialog's own event loop must end before the next look, hence the timer. Tries 0 to
        // 19 wait 0 ms once and then 50 ms 19 times, 950 ms in all.
        QTimer::singleShot(attempts == 0 ? 0 : 50, this, [this, attempts] { CloseStep(attempts + 1); });
        return;
    }
    g_pending = 0;
    if (QWidget* window = m_window ? m_window() : nullptr)
        window->close();
}

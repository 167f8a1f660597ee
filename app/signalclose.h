// SIGTERM and SIGINT end the program as a logout would: the main window is
// asked to close from the event loop, so that layout, settings and scan file
// are saved as at any close. The signal handler only writes the signal's
// number to a pipe (nothing else is safe there); a socket notifier reads it on
// the UI thread. Open modal dialogs are closed first, the main window then.
// A second signal that comes before the first was handled (the UI thread is
// stuck) ends the process at once, as the signal would without a handler.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
class QWidget;

class CSignalClose : public QObject {
public:
    // `window` gives the window to close when a signal comes (null: none yet).
    // Create one per process, on the UI thread, after QApplication.
    explicit CSignalClose(std::function<QWidget*()> window);
    ~CSignalClose() override;
    CSignalClose(const CSignalClose&) = delete;
    CSignalClose& operator=(const CSignalClose&) = delete;

    // False when the pipe or the handlers could not be set up (the signals
    // then keep their default action).
    bool IsInstalled() const { return m_bInstalled; }

private:
    void OnSignalled();
    void CloseStep(int attempts);

    std::function<QWidget*()> m_window;
    QSocketNotifier* m_pNotifier = nullptr;
    bool m_bInstalled = false;
};

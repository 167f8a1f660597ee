/*
 * Holds the caller in a local event loop until the wait is cancelled, satisfied or out of time.
 * Wait runs its check once up front and then on a 5 ms timer; the check, the Cancel button and
 * closing the window all report through one finish function. Windows of running waits sit on a
 * stack shared by nested calls, with the innermost last.
 */
#include "platform/qt/qtuiwaiter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/qtconvert.h"
#include "platform/registry.h"

namespace platform::qt {

namespace {

// Ends only through the waiter; Esc and the close box count as Cancel when there is one.
class WaitWindow : public QDialog {
public:
    WaitWindow(QWidget* parent, bool canCancel, std::function<void()> onCancel)
        : QDialog(parent), m_canCancel(canCancel), m_onCancel(std::move(onCancel))
    {
        setObjectName(QtUiWaiter::kWindowName);
        setWindowModality(Qt::ApplicationModal);
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (canCancel)
            flags |= Qt::WindowCloseButtonHint;
        setWindowFlags(flags);
    }
    // The callback refers to Wait's locals, and the window outlives Wait until its deferred
    // deletion.
    void Disarm() { m_onCancel = nullptr; }
    // Does not call QDialog::reject, so the window stays up until Wait hides it.
    void reject() override
    {
        if (m_canCancel && m_onCancel)
            m_onCancel();
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        reject();
    }

private:
    bool m_canCancel;
    std::function<void()> m_onCancel;
};

}  // namespace

QtUiWaiter::QtUiWaiter(Clock& clock) : m_clock(clock) {}

QWidget* QtUiWaiter::CurrentWaitWindow() const
{
    return m_windows.empty() ? nullptr : m_windows.back().data();
}

WaitResult QtUiWaiter::Wait(const WaitRequest& r)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return SleepingWait(r);

    const int64_t start = m_clock.NowMs();
    QEventLoop loop;
    bool done = false;
    WaitResult result = WaitResult::Elapsed;
    // The first outcome stands; a later one, such as Cancel clicked after the time ran out,
    // changes nothing.
    auto finish = [&](WaitResult how) {
        if (done)
            return;
        done = true;
        result = how;
        loop.quit();
    };

    const bool withWindow = !r.text.IsEmpty() || r.canCancel;
    QPointer<WaitWindow> window;
    QPointer<QProgressBar> bar;
    size_t windowSlot = 0;
    if (withWindow) {
        window = new WaitWindow(QApplication::activeWindow(), r.canCancel, [&] { finish(WaitResult::Cancelled); });
        window->setWindowTitle(ToQString(ProfileAppName()));
        auto* layout = new QVBoxLayout(window);
        auto* label = new QLabel(ToQString(r.text), window);
        label->setObjectName(kTextName);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
        bar = new QProgressBar(window);
        bar->setObjectName(kProgressName);
        // Without a percent source the bar counts milliseconds: a 3000 ms wait runs from 0 to
        // 3000.
        bar->setRange(0, r.percent ? 100 : static_cast<int>(std::min<UINT>(r.ms, 0x7FFFFFFF)));
        bar->setValue(0);
        bar->setTextVisible(false);
        layout->addWidget(bar);
        if (r.canCancel) {
            auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
            cancel->setObjectName(kCancelName);
            QObject::connect(cancel, &QPushButton::clicked, [&] { finish(WaitResult::Cancelled); });
            layout->addWidget(cancel, 0, Qt::AlignHCenter);
        }
        window->setMinimumWidth(280);
        windowSlot = m_windows.size();  // waits nest, so the slots form a stack
        m_windows.push_back(window.data());
        window->show();
    }

    auto check = [&] {
        if (done)
            return;
        const int64_t elapsed = std::max<int64_t>(0, m_clock.NowMs() - start);
        // Ticks can overshoot: a 1000 ms wait checked at 1003 shows 1000.
        const int64_t shown = std::min<int64_t>(elapsed, r.ms);
        if (bar)
            bar->setValue(r.percent ? std::clamp(r.percent(), 0, 100) : static_cast<int>(shown));
        if (r.progress)
            r.progress(shown);
        // Cancel outranks the condition, and the condition outranks the deadline: when both of
        // these hold on one tick, the result is Satisfied. A flag set by the progress callback
        // above is seen in this same check.
        if (r.cancelFlag && r.cancelFlag->load())
            finish(WaitResult::Cancelled);
        else if (r.until && r.until())
            finish(WaitResult::Satisfied);
        else if (elapsed >= r.ms)
            finish(WaitResult::Elapsed);
    };

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, check);
    // Runs before the loop because quit() has no effect until exec() is running; a zero-length
    // wait ends here without entering it.
    check();
    if (!done) {
        tick.start();
        loop.exec(withWindow ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    tick.stop();
    // Removed by slot, not by pointer: a parent destroyed during the loop takes the wait window
    // with it and leaves a null entry.
    if (withWindow && windowSlot < m_windows.size())
        m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(windowSlot));
    if (window) {
        window->Disarm();
        window->hide();
        window->deleteLater();
    }
    return result;
}

}  // namespace platform::qt

#include "platform/qt/qtmessagetarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <mutex>

namespace platform::qt {

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(const Message& m) : QEvent(kPostedMessageEvent), message(m) {}
    Message message;
};

}  // namespace

// Receives the events on the UI thread. A child of the owner window, so the
// window's destruction ends delivery even when the QtMessageTarget lives on.
class Receiver : public QObject {
public:
    Receiver(QObject* owner, std::shared_ptr<QtMessageTarget::Gate> gate);
    ~Receiver() override;
    bool event(QEvent* e) override;
    QtMessageTarget::Handler handler;
    bool delivering = false;

private:
    std::weak_ptr<QtMessageTarget::Gate> m_gate;
};

// Shared between the window and every posting handle. Holding the lock while
// posting means the receiver cannot be destroyed in the middle of a post;
// Qt discards the events of a receiver that is destroyed.
class QtMessageTarget::Gate : public MessageTarget {
public:
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_receiver)
            return false;
        QCoreApplication::postEvent(m_receiver, new PostedMessageEvent({message, wParam, lParam}));
        return true;
    }
    void Attach(Receiver* r)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_receiver = r;
    }
    Receiver* Current() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_receiver;
    }
    Receiver* Detach()
    {
        std::lock_guard<std::mutex> g(m_lock);
        Receiver* r = m_receiver;
        m_receiver = nullptr;
        return r;
    }
    bool IsOpen() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_receiver != nullptr;
    }

private:
    mutable std::mutex m_lock;
    Receiver* m_receiver = nullptr;
};

Receiver::Receiver(QObject* owner, std::shared_ptr<QtMessageTarget::Gate> gate) : QObject(owner), m_gate(gate) {}

Receiver::~Receiver()
{
    if (auto gate = m_gate.lock())
        gate->Detach();
}

bool Receiver::event(QEvent* e)
{
    if (e->type() != kPostedMessageEvent)
        return QObject::event(e);
    auto gate = m_gate.lock();
    if (!gate || !gate->IsOpen() || !handler)
        return true;
    const Message m = static_cast<PostedMessageEvent*>(e)->message;
    QtMessageTarget::Handler h = handler;  // the handler may replace itself or close the target
    QPointer<Receiver> self(this);
    delivering = true;
    h(m.message, m.wParam, m.lParam);
    if (self)
        delivering = false;
    return true;
}

QtMessageTarget::QtMessageTarget(QObject* owner, Handler handler) : m_gate(std::make_shared<Gate>())
{
    auto* r = new Receiver(owner, m_gate);
    r->handler = std::move(handler);
    m_gate->Attach(r);
}

QtMessageTarget::~QtMessageTarget()
{
    Close();
}

void QtMessageTarget::SetHandler(Handler handler)
{
    if (Receiver* r = m_gate->Current())
        r->handler = std::move(handler);
}

bool QtMessageTarget::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_gate->PostMessage(message, wParam, lParam);
}

std::shared_ptr<MessageTarget> QtMessageTarget::Handle() const
{
    return m_gate;
}

void QtMessageTarget::Close()
{
    if (Receiver* r = m_gate->Detach()) {
        if (r->delivering)
            r->deleteLater();  // closed from its own handler: not while it runs
        else
            delete r;  // drops its queued events
    }
}

bool QtMessageTarget::IsOpen() const
{
    return m_gate->IsOpen();
}

}  // namespace platform::qt

#include "nas_sdk/worker/port.h"

#include "nas_sdk/util/guard.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>

namespace port_detail {

// Shared by the receiver and every handle. The lock keeps the receiver alive
// while a sender posts to it: the receiver clears `receiver` under the same
// lock before it is destroyed, and Qt discards events left for a destroyed
// object.
struct Endpoint
{
    std::mutex mutex;
    QObject *receiver = nullptr;
};

} // namespace port_detail

namespace {

const QEvent::Type kPortEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PortEvent final : public QEvent
{
public:
    explicit PortEvent(PortMessage message)
        : QEvent(kPortEventType)
        , message(std::move(message))
    {
    }
    PortMessage message;
};

} // namespace

SendPort::SendPort(std::shared_ptr<port_detail::Endpoint> endpoint)
    : m_endpoint(std::move(endpoint))
{
}

bool SendPort::send(PortMessage message) const
{
    if (!m_endpoint)
        return false;
    std::lock_guard lock(m_endpoint->mutex);
    if (m_endpoint->receiver == nullptr)
        return false;
    QCoreApplication::postEvent(m_endpoint->receiver, new PortEvent(std::move(message)));
    return true;
}

ReceivePort::ReceivePort(Handler handler)
    : m_handler(std::move(handler))
    , m_endpoint(std::make_shared<port_detail::Endpoint>())
{
    m_endpoint->receiver = this;
}

ReceivePort::~ReceivePort()
{
    std::lock_guard lock(m_endpoint->mutex);
    m_endpoint->receiver = nullptr;
}

SendPort ReceivePort::sendPort() const
{
    return SendPort(m_endpoint);
}

bool ReceivePort::event(QEvent *event)
{
    if (event->type() != kPortEventType)
        return QObject::event(event);
    const PortMessage &message = static_cast<PortEvent *>(event)->message;
    runGuarded([this, &message] { m_handler(message); });
    return true;
}

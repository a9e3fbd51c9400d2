/*
 * Keeps guarded pointers to the attached websockets without owning them, and sends each event to
 * those still valid. The session is checked only in attach(), not again when pushing. An event is
 * serialised once and the same text goes to every receiver.
 */
#include "testing/portal/device_events.h"

#include "testing/device/device_state.h"
#include "testing/device/result_codes.h"

#include <QWebSocket>

#include <algorithm>

namespace fixture {

DeviceEventChannel::DeviceEventChannel(const DeviceState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
}

void DeviceEventChannel::attach(QWebSocket *socket, const QString &sid)
{
    if (!m_state.sessionUser(sid)) {
        // A refused socket is neither listed nor announced by socketAttached; the client sees the
        // result code as close reason.
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, codes::sidInvalid);
        return;
    }
    m_sockets.removeAll(nullptr);
    m_sockets.append(socket);
    emit socketAttached(sid);
}

int DeviceEventChannel::socketCount() const
{
    return int(std::count_if(m_sockets.cbegin(), m_sockets.cend(),
                             [](const QPointer<QWebSocket> &socket) { return socket && socket->isValid(); }));
}

int DeviceEventChannel::push(const nlohmann::ordered_json &event)
{
    const QString text = QString::fromStdString(event.dump());
    int sent = 0;
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket && socket->isValid()) {
            socket->sendTextMessage(text);
            // Counts messages handed to the socket, without waiting for their delivery.
            ++sent;
        }
    }
    return sent;
}

int DeviceEventChannel::pushUsbChanged(const QString &description)
{
    return push({{"msg", codes::usbChanged.toStdString()}, {"status", true}, {"data", description.toStdString()}});
}

} // namespace fixture

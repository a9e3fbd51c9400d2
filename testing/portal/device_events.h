#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

class QWebSocket;

namespace fixture {

class DeviceState;

// The portal's device-event websockets: clients with an open device session
// listen, and tests push events {"msg", "status", "data"} to all of them.
class DeviceEventChannel : public QObject
{
    Q_OBJECT

public:
    explicit DeviceEventChannel(const DeviceState &state, QObject *parent = nullptr);

    // Closed at once unless sid is an open session of the device.
    void attach(QWebSocket *socket, const QString &sid);
    int socketCount() const;

    // Sends to every open socket; how many got it.
    int push(const nlohmann::ordered_json &event);
    int pushUsbChanged(const QString &description);

signals:
    void socketAttached(const QString &sid);

private:
    const DeviceState &m_state;
    QList<QPointer<QWebSocket>> m_sockets;
};

} // namespace fixture

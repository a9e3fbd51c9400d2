#pragma once

#include "testing/device/device_content.h"
#include "testing/device/device_state.h"
#include "testing/http/http_message.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace fixture {

// The status line and headers of a reply that a stream route writes itself.
QByteArray replyHead(int status, const HeaderList &headers);

// A whole reply with its length, for a connection that closes after it.
QByteArray replyBytes(const HttpResponse &response);

// Writes the bytes, then closes the connection once they have gone out; the
// socket is deleted when it has closed.
void writeAndClose(QTcpSocket *socket, const QByteArray &bytes);
// The same for a whole reply with its length.
void answerAndClose(QTcpSocket *socket, const HttpResponse &response);

// Bytes handed to the socket that have not gone out yet, the encrypted ones of
// a TLS socket included (its bytesToWrite() counts only those not yet encrypted).
qint64 unsentBytes(const QTcpSocket *socket);
// Calls onSent each time some of them have gone out.
void whenBytesSent(QTcpSocket *socket, QObject *context, const std::function<void()> &onSent);

// The user of the request's session ("sid" and "nas" of the query), or nullptr.
const DeviceUser *sessionUser(const DeviceState &state, const HttpRequest &request);

// "/a/./b//c" -> "/a/b/c"; nothing for a path that climbs ("..").
std::optional<QString> normalDevicePath(const QString &path);

// Makes every folder above path that is missing in the owner's space.
void addMissingFolders(DeviceContent &content, const QString &owner, const QString &path);

// Hands out a byte budget every 10 ms of real time, for transfers that must run
// at a given rate; without a rate it never ticks and the budget is unlimited.
// A hold stops the body for good once that many bytes have moved, so a test can
// act on a transfer that is certainly still running.
class Pacer : public QObject
{
    Q_OBJECT

public:
    Pacer(std::optional<qint64> bytesPerSecond, std::optional<qint64> holdAfterBytes, std::function<void()> onTick,
          QObject *parent);

    bool isPaced() const { return m_bytesPerSecond.has_value() || m_holdAfterBytes.has_value(); }
    // Bytes that may move now; takes them from the budget.
    qint64 take(qint64 wanted);

private:
    std::optional<qint64> m_bytesPerSecond;
    std::optional<qint64> m_holdAfterBytes;
    qint64 m_budget = 0;
    qint64 m_taken = 0;
    QTimer m_timer;
};

} // namespace fixture

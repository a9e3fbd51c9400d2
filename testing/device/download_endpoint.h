#pragma once

#include "testing/device/device_content.h"
#include "testing/device/device_state.h"
#include "testing/http/http_server.h"

#include <QObject>

#include <optional>

namespace fixture {

// The device's file bodies, streamed from the device content in chunks:
// "GET /hollvue/fs/download<owner><path>" with the query "start" (the byte to
// begin at), and "HEAD /hollvue/fs/file<owner><path>", whose content length is
// the file's length (404 for a missing file). The owner segment is taken when
// the first segment names a user's space; otherwise the path lies in the
// session user's space. Of the path's faults, status, answer, hold (nothing
// sent until released, the connection open), drop after headers and truncated
// body (the whole length announced, half sent) apply.
class DownloadEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr auto downloadPattern = "/hollvue/fs/download/*";
    static constexpr auto lengthPattern = "/hollvue/fs/file/*";

    DownloadEndpoint(HttpServer &server, DeviceState &state, DeviceContent &content, QObject *parent = nullptr);

    // Bodies are sent at most this fast (real time); none sends as fast as the client reads.
    std::optional<qint64> bytesPerSecond;
    // Each body stops once this many bytes have gone; the connection stays open, silent.
    std::optional<qint64> holdAfterBytes;

    // Body bytes sent by every download since the last clear().
    qint64 bytesSent() const { return m_bytesSent; }
    // No pace, no hold, nothing sent yet.
    void clear();

signals:
    void sent(qint64 totalBytes);

private:
    friend class DownloadStream;

    void download(QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan);
    void answerLength(QTcpSocket *socket, const HttpRequest &head);
    // The file of the request's path, or the reply that refuses it.
    std::optional<QByteArray> resolve(const HttpRequest &head, HttpResponse *refusal) const;

    HttpServer &m_server;
    DeviceState &m_state;
    DeviceContent &m_content;
    qint64 m_bytesSent = 0;
};

} // namespace fixture

#pragma once

// The body of a device file, streamed from a byte offset: "GET
// /fs/download<owner><path>?start=N" sent with the shared client's request
// rules (current server, session keys), its reply read chunk by chunk as it
// arrives and never held whole. Every HTTP status is a reply; the caller
// checks it before taking any byte.
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/network/http_transport.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceFileBody
{
public:
    // Bytes the reply may buffer before the network waits for the reader.
    static constexpr qint64 bufferBytes = 4 * 1024 * 1024;

    // Sends the request and completes once the reply's head has arrived. Throws
    // HttpError when no reply came, or of kind cancelled when the token was used.
    static QCoro::Task<std::unique_ptr<DeviceFileBody>> open(QString path, std::optional<QString> uname, qint64 start,
                                                             CancelToken token);
    ~DeviceFileBody();

    std::optional<int> status() const { return m_status; }
    // The announced body length, when the reply has one.
    std::optional<qint64> contentLength() const;

    // The next bytes of the body; empty at its end. Throws HttpError when the
    // transfer breaks off or is cancelled.
    QCoro::Task<QByteArray> next();

private:
    DeviceFileBody(std::unique_ptr<QNetworkReply> reply, CancelToken token);
    [[noreturn]] void fail();

    std::unique_ptr<QNetworkReply> m_reply;
    CancelToken m_token;
    std::optional<int> m_status;
};

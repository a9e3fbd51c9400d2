#pragma once

// A reply whose body is read piece by piece as it arrives and never held whole,
// under the connection and idle time-outs of the transport that opened it
// (HttpTransport::openStream).
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/network/http_transport.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ReplyStream
{
public:
    // Bytes the reply may buffer before the network waits for the reader.
    static constexpr qint64 bufferBytes = 4 * 1024 * 1024;

    ReplyStream(QNetworkReply *reply, CancelToken token, std::shared_ptr<const ReplyEnding> ending);
    ~ReplyStream();
    ReplyStream(const ReplyStream &) = delete;
    ReplyStream &operator=(const ReplyStream &) = delete;

    // Completes once the head has arrived, or the reply has ended without one.
    QCoro::Task<> waitForHead();

    std::optional<int> status() const;
    // The announced body length, when the reply has one.
    std::optional<qint64> contentLength() const;
    // Why the reply ended without a usable answer so far, if it did.
    std::optional<TransportFailure> failure() const;

    // The next bytes of the body; empty at its end. Throws HttpError when the
    // transfer breaks off, times out or is cancelled.
    QCoro::Task<QByteArray> next();

private:
    QNetworkReply *m_reply; // deleted later: it may be emitting when we go
    CancelToken m_token;
    std::shared_ptr<const ReplyEnding> m_ending;
};

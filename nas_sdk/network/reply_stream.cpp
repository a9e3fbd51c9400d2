#include "nas_sdk/network/reply_stream.h"

#include <qcoro/qcoronetworkreply.h>

ReplyStream::ReplyStream(QNetworkReply *reply, CancelToken token, std::shared_ptr<const ReplyEnding> ending)
    : m_reply(reply)
    , m_token(std::move(token))
    , m_ending(std::move(ending))
{
}

ReplyStream::~ReplyStream()
{
    // A reply that has its error (an error status) is ended by its deletion.
    if (!m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError)
        m_reply->abort();
    m_reply->deleteLater();
}

QCoro::Task<> ReplyStream::waitForHead()
{
    // The head arrives with the first bytes of the body, or with the end; the
    // transport's time-outs end the wait by aborting the reply.
    if (!m_reply->isFinished() && m_reply->bytesAvailable() == 0) {
        auto arrival = qCoro(m_reply);
        co_await arrival.waitForReadyRead(-1);
    }
}

std::optional<int> ReplyStream::status() const
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

std::optional<qint64> ReplyStream::contentLength() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt;
}

std::optional<TransportFailure> ReplyStream::failure() const
{
    if (m_token.isCancelled())
        return TransportFailure{TransportFailure::Kind::cancelled, QStringLiteral("cancelled"), status()};
    return replyFailure(*m_reply, *m_ending, status());
}

QCoro::Task<QByteArray> ReplyStream::next()
{
    while (true) {
        if (m_token.isCancelled())
            throw HttpError(*failure());
        if (m_reply->bytesAvailable() > 0)
            co_return m_reply->read(bufferBytes);
        if (m_reply->isFinished()) {
            if (std::optional<TransportFailure> broken = failure())
                throw HttpError(std::move(*broken));
            co_return QByteArray();
        }
        auto arrival = qCoro(m_reply);
        co_await arrival.waitForReadyRead(-1);
    }
}

#include "nas_sdk/download/task/device_file_body.h"

#include "nas_sdk/api/fs.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/util/thread_context.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <qcoro/qcoronetworkreply.h>

namespace {

// The network access of this worker's downloads.
struct DownloadNetwork
{
    DownloadNetwork() { manager.setProxy(QNetworkProxy::NoProxy); }
    QNetworkAccessManager manager;
};

} // namespace

QCoro::Task<std::unique_ptr<DeviceFileBody>> DeviceFileBody::open(QString path, std::optional<QString> uname,
                                                                   qint64 start, CancelToken token)
{
    NasRequest request = NasRequest::get(NasFS::ownedPath(QStringLiteral("/fs/download"), uname, path),
                                         {{QStringLiteral("start"), QString::number(start)}});
    request.options.responseType = ResponseType::bytes;
    request.options.cancelToken = token;
    QCoro::Task<QUrl> addressing = netutil::client().interceptor().onRequest(request);
    const QUrl url = co_await addressing;
    if (token.isCancelled())
        throw HttpError({TransportFailure::Kind::cancelled, QStringLiteral("cancelled before sending"), {}});

    QNetworkRequest networkRequest(url);
    if (url.scheme() == u"https")
        networkRequest.setSslConfiguration(trustedSslConfiguration());
    QNetworkAccessManager &manager = ThreadContext::current().instance<DownloadNetwork>().manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(networkRequest));
    reply->setReadBufferSize(bufferBytes);
    QNetworkReply *running = reply.get();
    token.onCancel(running, [running] { running->abort(); });

    std::unique_ptr<DeviceFileBody> body(new DeviceFileBody(std::move(reply), token));
    // The head has arrived with the first bytes of the body, or with the end.
    auto arrival = qCoro(running);
    co_await arrival.waitForReadyRead(-1);
    const QVariant status = running->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        QCoro::Task<NasReply> failure = netutil::client().interceptor().onError(
            request, url, {token.isCancelled() ? TransportFailure::Kind::cancelled : TransportFailure::Kind::transport,
                           running->errorString(), std::nullopt});
        co_await failure;
    }
    body->m_status = status.toInt();
    co_return body;
}

DeviceFileBody::DeviceFileBody(std::unique_ptr<QNetworkReply> reply, CancelToken token)
    : m_reply(std::move(reply))
    , m_token(std::move(token))
{
}

DeviceFileBody::~DeviceFileBody()
{
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

std::optional<qint64> DeviceFileBody::contentLength() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt;
}

void DeviceFileBody::fail()
{
    const bool cancelled = m_token.isCancelled() || m_reply->error() == QNetworkReply::OperationCanceledError;
    throw HttpError({cancelled ? TransportFailure::Kind::cancelled : TransportFailure::Kind::transport,
                     m_reply->errorString(), m_status});
}

QCoro::Task<QByteArray> DeviceFileBody::next()
{
    while (true) {
        if (m_token.isCancelled())
            fail();
        if (m_reply->bytesAvailable() > 0)
            co_return m_reply->read(bufferBytes);
        if (m_reply->isFinished()) {
            // Errors named after an HTTP status are the status, which the caller reads.
            const int error = m_reply->error();
            const bool statusError = (error >= 201 && error <= 299) || (error >= 401 && error <= 499);
            if (error != QNetworkReply::NoError && !statusError)
                fail();
            co_return QByteArray();
        }
        auto arrival = qCoro(m_reply.get());
        co_await arrival.waitForReadyRead(-1);
    }
}

#include "nas_sdk/network/http_transport.h"

#include "nas_sdk/network/reply_stream.h"
#include "nas_sdk/util/next_signal.h"
#include "nas_sdk/util/sdk_settings.h"
#include "nas_sdk/util/thread_end.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>

#include <memory>
#include <optional>

namespace {

// QNetworkAccessManager reports 4xx and 5xx statuses as errors; they are replies.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

// Qt joins repeated "Set-Cookie" lines with a line feed; give each its own entry.
QList<std::pair<QByteArray, QByteArray>> headerLines(const QNetworkReply &reply)
{
    QList<std::pair<QByteArray, QByteArray>> lines;
    for (const auto &[name, value] : reply.rawHeaderPairs()) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) == 0) {
            for (const QByteArray &line : value.split('\n'))
                lines.append({name, line});
        } else {
            lines.append({name, value});
        }
    }
    return lines;
}

} // namespace

HttpError::HttpError(TransportFailure failure)
    : std::runtime_error(failure.message.toStdString())
    , m_failure(std::move(failure))
{
}

QSslConfiguration trustedSslConfiguration()
{
    // Read once per thread and file rather than for every request to the portal.
    thread_local QString cachedFile;
    thread_local std::optional<QSslConfiguration> cached;
    const QString caFile = SdkSettings::current().trustedCaFile;
    if (!cached || caFile != cachedFile) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!caFile.isEmpty())
            configuration.addCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
        cached = configuration;
        cachedFile = caFile;
    }
    return *cached;
}

HttpTransport::HttpTransport(Options options)
    : m_options(options)
{
    // Loopback and local addresses are reached directly, as the device expects.
    m_manager->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(m_manager.get(), &QNetworkAccessManager::encrypted, m_manager.get(),
                     [use = m_poolUse](QNetworkReply *) { ++use->tlsHandshakes; });
}

QNetworkRequest HttpTransport::networkRequest(const NasRequest &request, const QUrl &url)
{
    QNetworkRequest networkRequest(url);
    if (url.scheme() == u"https")
        networkRequest.setSslConfiguration(trustedSslConfiguration());
    if (!request.contentType.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    return networkRequest;
}

QNetworkReply *HttpTransport::open(const NasRequest &request, const QUrl &url)
{
    const QNetworkRequest networkRequest = this->networkRequest(request, url);
    // The manager's own verbs where it has them: as a custom verb, HEAD would
    // wait for the announced body, and GET and POST lose connection reuse.
    if (request.method == "HEAD")
        return m_manager->head(networkRequest);
    if (request.method == "GET" && !request.body)
        return m_manager->get(networkRequest);
    if (request.method == "POST")
        return m_manager->post(networkRequest, request.body.value_or(QByteArray()));
    if (request.body)
        return m_manager->sendCustomRequest(networkRequest, request.method, *request.body);
    return m_manager->sendCustomRequest(networkRequest, request.method);
}

std::optional<TransportFailure> replyFailure(const QNetworkReply &reply, const ReplyEnding &ending,
                                             std::optional<int> status)
{
    if (ending.cancelled)
        return TransportFailure{TransportFailure::Kind::cancelled, QStringLiteral("cancelled"), status};
    if (ending.timedOut)
        return TransportFailure{TransportFailure::Kind::transport, *ending.timedOut, std::nullopt};
    const QNetworkReply::NetworkError error = reply.error();
    if (error != QNetworkReply::NoError && !isHttpStatusError(error))
        return TransportFailure{TransportFailure::Kind::transport, reply.errorString(), status};
    return std::nullopt;
}

std::pair<QNetworkReply *, std::shared_ptr<ReplyEnding>> HttpTransport::start(const NasRequest &request,
                                                                              const QUrl &url)
{
    if (request.options.cancelToken.isCancelled())
        throw HttpError({TransportFailure::Kind::cancelled, QStringLiteral("cancelled before sending"), {}});
    // The manager deletes its replies with the thread without finishing them.
    if (thread_end::reached())
        throw HttpError({TransportFailure::Kind::cancelled, QStringLiteral("the thread has ended"), {}});

    // Qt answers another scheme, or an address not yet known (a path alone),
    // with a reply of another kind, which an abort before it has started
    // breaks: it reports its error twice and then calls a slot that is gone.
    if (const QString scheme = url.scheme(); scheme != u"http" && scheme != u"https")
        throw HttpError({TransportFailure::Kind::transport,
                         QStringLiteral("not an http or https address: ")
                             + url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                         {}});

    QNetworkReply *reply = open(request, url);
    ++m_poolUse->openReplies;
    QObject::connect(reply, &QObject::destroyed, m_manager.get(), [manager = m_manager.get(), use = m_poolUse] {
        --use->openReplies;
        // Queued: not while the manager is still handing the reply's connection back.
        QMetaObject::invokeMethod(manager, [manager, use] {
            if (use->openReplies > 0 || use->tlsHandshakes < tlsHandshakesPerPool)
                return;
            use->tlsHandshakes = 0;
            manager->clearConnectionCache();
        }, Qt::QueuedConnection);
    });
    auto ending = std::make_shared<ReplyEnding>();
    const ReplyDeadlines::Limits limits{m_options.connectTimeout,
                                        request.options.idleTimeout.value_or(m_options.idleTimeout)};
    m_deadlines.watch(reply, limits, [ending](QString missed) { ending->timedOut = std::move(missed); });
    const auto cancel = [ending, reply] {
        if (reply->isFinished())
            return;
        ending->cancelled = true;
        reply->abort();
    };
    request.options.cancelToken.onCancel(reply, cancel);
    thread_end::onEnd(reply, cancel);
    return {reply, std::move(ending)};
}

void HttpTransport::requireAcceptedStatus(std::optional<int> status) const
{
    const int code = status.value_or(0);
    if (!m_options.acceptEveryStatus && (code < 200 || code > 299))
        throw HttpError({TransportFailure::Kind::transport, QStringLiteral("HTTP status %1").arg(code), status});
}

QCoro::Task<NasReply> HttpTransport::send(NasRequest request, QUrl url)
{
    const auto [running, ending] = start(request, url);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(running);
    // Qt reports the abort of a reply it has not started yet (cancelled or
    // timed out in the turn that sent it) again once its start comes round:
    // only the first report ends the wait.
    if (!running->isFinished() && !co_await NextSignal(running, &QNetworkReply::finished)) {
        reply.release(); // gone with its manager's thread
        throw HttpError({TransportFailure::Kind::cancelled, QStringLiteral("the thread has ended"), {}});
    }

    NasReply result;
    result.url = url;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        result.statusCode = status.toInt();
    result.headers = headerLines(*reply);
    if (reply->isOpen())
        result.body = reply->readAll();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.request = std::move(request);

    if (std::optional<TransportFailure> failure = replyFailure(*reply, *ending, result.statusCode))
        throw HttpError(std::move(*failure));
    requireAcceptedStatus(result.statusCode);
    if (result.request.options.responseType == ResponseType::json && isJsonContentType(contentType)
        && !result.body.trimmed().isEmpty() && !isJsonText(result.body))
        throw HttpError({TransportFailure::Kind::undecodableBody, QStringLiteral("the reply is not valid JSON"),
                         result.statusCode});
    co_return result;
}

QCoro::Task<std::unique_ptr<ReplyStream>> HttpTransport::openStream(NasRequest request, QUrl url)
{
    const auto [reply, ending] = start(request, url);
    reply->setReadBufferSize(ReplyStream::bufferBytes);
    auto stream = std::make_unique<ReplyStream>(reply, request.options.cancelToken, ending);
    co_await stream->waitForHead();
    if (std::optional<TransportFailure> failure = stream->failure(); failure && !stream->status())
        throw HttpError(std::move(*failure));
    requireAcceptedStatus(stream->status());
    co_return stream;
}

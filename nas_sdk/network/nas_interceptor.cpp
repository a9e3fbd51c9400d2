#include "nas_sdk/network/nas_interceptor.h"

#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/network/network.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/nas_error.h"
#include "nas_sdk/util/thread_context.h"

#include <chrono>
#include <optional>

namespace {

constexpr std::chrono::seconds reprobePause{3};

QCoro::Task<> reprobeServers()
{
    co_await ServerManager::instance().start();
    co_await Clock::sleep(reprobePause);
}

// The session keys for a request without custom authentication.
QCoro::Task<QueryList> sessionKeys()
{
    QueryList keys;
    const std::optional<UserData> user = co_await database().userDao().currentUser();
    if (user) {
        keys.set(QStringLiteral("sid"), user->userInfo.sessionId);
        keys.set(QStringLiteral("nas"), user->userInfo.nasSN);
        co_return keys;
    }
    const Json stored = co_await LocalStorage::getMap();
    for (const auto &[key, value] : stored.items())
        keys.set(QString::fromStdString(key), jsonTextForm(value));
    co_return keys;
}

// Whether a reply body may say that the device lost its connection: one
// holding neither the code's text nor an escape that could spell it cannot.
bool mayCarryConnectionLost(QByteArrayView body)
{
    static const QByteArray code = NasError(NasError::nasConnectionLost).code().toLatin1();
    return body.contains(code) || body.contains('\\');
}

QString localErrorCode(TransportFailure::Kind kind, NetworkConnectivity connectivity)
{
    if (kind == TransportFailure::Kind::cancelled)
        return NasError(NasError::cancelByUser).code();
    if (connectivity == NetworkConnectivity::none)
        return NasError(NasError::networkDisconnect).code();
    if (kind == TransportFailure::Kind::transport)
        return NasError(NasError::networkError).code();
    return QStringLiteral("null");
}

} // namespace

NasInterceptor::NasInterceptor()
    : m_reprobe(reprobeServers)
{
}

QCoro::Task<QUrl> NasInterceptor::currentServer(QByteArray session)
{
    // The server-manager worker broadcasts every change of its choice, so the
    // front's last broadcast is the answer. The worker itself is asked before
    // its first broadcast and when the session changed (sign-in, sign-out),
    // as its broadcast for the new session may still be on its way.
    ServerManager &front = ServerManager::instance();
    if (front.heardStatus() && session == m_lastSession)
        co_return front.uri();
    QUrl uri = co_await front.directUri();
    m_lastSession = session;
    co_return uri;
}

QCoro::Task<QUrl> NasInterceptor::onRequest(NasRequest request)
{
    const Json customAuth = request.options.extra.value("nasOptionAuthKey", Json());
    QueryList keys;
    if (customAuth.is_object()) {
        for (const auto &[key, value] : customAuth.items())
            keys.set(QString::fromStdString(key), jsonTextForm(value));
    } else {
        keys = co_await sessionKeys();
    }
    QueryList query = request.query;
    for (const auto &[key, value] : keys.items())
        query.set(key, value);

    // An absolute address keeps its own server.
    QUrl base;
    if (!request.isAbsolute()) {
        QCoro::Task<QUrl> current = currentServer(keys.encoded());
        base = co_await std::move(current);
        Log::i(QStringLiteral("directUri :") + withHostMasked(base.toString(), base), LogRoute::batched);
        base.setPath(base.path().append(QStringView(deviceRootSegment)));
    }
    co_return requestUrl(request, base, query);
}

void NasInterceptor::onResponse(const NasReply &reply)
{
    // Written for every reply: with the batch, never a file write of its own.
    Log::e(QStringLiteral("response.requestOptions.uri :") + withHostMasked(reply.url.toString(), reply.url),
           LogRoute::batched);
    // The caller reads the envelope: here only a reply that may say the
    // connection was lost is parsed.
    if (!mayCarryConnectionLost(reply.body))
        return;
    try {
        const SdkResponse<QString> envelope = SdkResponse<QString>::dummy(reply.data());
        if (envelope.err() == NasError::nasConnectionLost && ThreadContext::isMainThread())
            m_reprobe.run();
    } catch (const std::exception &) {
        // Its body may hold anything the device keeps: never logged.
        Log::e(withHostMasked(reply.url.toString(), reply.url) + QStringLiteral(" reply not understood"));
    }
}

QCoro::Task<NasReply> NasInterceptor::onError(NasRequest request, QUrl url, TransportFailure failure)
{
    m_reprobe.run();
    Log::e(withHostMasked(url.toString(), url));
    Log::e(withHostMasked(failure.message, url));
    if (request.options.responseType != ResponseType::json)
        throw HttpError(std::move(failure));

    const NetworkConnectivity connectivity = co_await NetworkManager::instance().checkConnectivity();
    NasReply reply;
    reply.url = std::move(url);
    reply.request = std::move(request);
    reply.statusCode = failure.statusCode;
    reply.body = jsonDump(Json{{"status", false}, {"data", Json::object()}, {"msg", localErrorCode(failure.kind, connectivity)}})
                     .toUtf8();
    reply.localFailure = true;
    co_return reply;
}

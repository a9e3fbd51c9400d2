#include "nas_sdk/network/netutil.h"

#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"

#include <QCoreApplication>

NasHttpClient::NasHttpClient()
    : m_transport({connectTimeout, true})
{
}

QCoro::Task<NasReply> NasHttpClient::send(NasRequest request)
{
    QUrl url(request.path);
    std::optional<TransportFailure> failure;
    try {
        url = co_await m_interceptor.onRequest(request);
        NasReply reply = co_await m_transport.send(request, url);
        m_interceptor.onResponse(reply);
        co_return reply;
    } catch (const HttpError &error) {
        failure = error.failure();
    } catch (...) {
        // The current server or the session could not be had: the request ends here.
        failure = TransportFailure{TransportFailure::Kind::transport, describeError(std::current_exception()), {}};
    }
    co_return co_await m_interceptor.onError(std::move(request), std::move(url), std::move(*failure));
}

PlainHttpClient::PlainHttpClient()
    : m_transport({std::nullopt, false})
{
}

QCoro::Task<NasReply> PlainHttpClient::send(NasRequest request)
{
    const QUrl url = requestUrl(request, QUrl(), request.query);
    return m_transport.send(std::move(request), url);
}

namespace netutil {

NasHttpClient &client()
{
    ThreadContext &context = ThreadContext::current();
    if (NasHttpClient *existing = context.find<NasHttpClient>())
        return *existing;
    // The main thread's context outlives the application object; the client's
    // TLS connections must close while it still exists.
    if (ThreadContext::isMainThread())
        qAddPostRoutine([] { ThreadContext::current().set<NasHttpClient>(nullptr); });
    return context.set(std::make_unique<NasHttpClient>());
}

} // namespace netutil

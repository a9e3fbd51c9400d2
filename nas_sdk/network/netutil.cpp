/*
 * Sends requests through two clients. The shared one gets the address from its interceptor, and
 * send and openStream hand a caught exception to failed, which turns it into a TransportFailure
 * for onError; the response type then decides between an envelope and a throw. The plain one
 * builds the address itself and leaves errors to the caller.
 */
#include "nas_sdk/network/netutil.h"

#include "nas_sdk/util/guard.h"

NasHttpClient::NasHttpClient()
    : m_transport({.acceptEveryStatus = true})
{
}

QCoro::Task<NasReply> NasHttpClient::send(NasRequest request)
{
    // Holds the raw path until onRequest succeeds, so that failed has a URL to pass on even when
    // no address could be had.
    QUrl url(request.path);
    std::exception_ptr error;
    try {
        url = co_await m_interceptor.onRequest(request);
        NasReply reply = co_await m_transport.send(request, url);
        m_interceptor.onResponse(reply);
        co_return reply;
    } catch (...) {
        // A catch block may not contain co_await, so the exception is kept and handled after it.
        error = std::current_exception();
    }
    co_return co_await failed(std::move(request), std::move(url), error);
}

QCoro::Task<std::unique_ptr<ReplyStream>> NasHttpClient::openStream(NasRequest request)
{
    // Not JSON: the interceptor throws the failure rather than making an envelope.
    request.options.responseType = ResponseType::bytes;
    QUrl url(request.path);
    std::exception_ptr error;
    try {
        url = co_await m_interceptor.onRequest(request);
        co_return co_await m_transport.openStream(request, url);
    } catch (...) {
        error = std::current_exception();
    }
    co_await failed(std::move(request), std::move(url), error);
    // The bytes type set above makes onError throw, so control must not arrive here; an onError
    // that returned a reply for bytes would make this undefined behaviour.
    Q_UNREACHABLE();
    co_return std::unique_ptr<ReplyStream>();
}

QCoro::Task<NasReply> NasHttpClient::failed(NasRequest request, QUrl url, std::exception_ptr error)
{
    TransportFailure failure;
    try {
        // Thrown again only to sort it by type: an HttpError already carries its failure, which
        // passes through unchanged.
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        failure = httpError.failure();
    } catch (...) {
        // The current server or the session could not be had: the request ends here.
        failure = {TransportFailure::Kind::transport, describeError(error), {}};
    }
    co_return co_await m_interceptor.onError(std::move(request), std::move(url), std::move(failure));
}

PlainHttpClient::PlainHttpClient()
    : m_transport({})
{
}

QCoro::Task<NasReply> PlainHttpClient::send(NasRequest request)
{
    // Built before the request is moved into the transport. The base is empty, so the path has to
    // be absolute to name a host.
    const QUrl url = requestUrl(request, QUrl(), request.query);
    return m_transport.send(std::move(request), url);
}

QCoro::Task<std::unique_ptr<ReplyStream>> PlainHttpClient::openStream(NasRequest request)
{
    const QUrl url = requestUrl(request, QUrl(), request.query);
    return m_transport.openStream(std::move(request), url);
}

namespace netutil {

NasHttpClient &client()
{
    return threadClient<NasHttpClient>();
}

} // namespace netutil

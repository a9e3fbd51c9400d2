#pragma once

// The HTTP client of the device and portal calls, one per worker thread.
//
//     NasReply reply = co_await netutil::client().send(NasRequest::get(u"/disk/getDiskList"_s));
//
// A relative path goes to the current server under the device root with the
// session keys; every HTTP status is a reply; a JSON request that gets no reply
// is answered with a failed envelope naming the local error kind, and every
// failure asks the server manager to probe again (one at a time).
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/network/nas_interceptor.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/reply_stream.h"
#include "nas_sdk/util/thread_context.h"

#include <qcoro/qcorotask.h>


#include <exception>
#include <memory>

class NasHttpClient
{
public:
    NasHttpClient();

    // Never throws for a JSON request; a request of another response type
    // throws HttpError when it got no reply.
    QCoro::Task<NasReply> send(NasRequest request);
    // The reply's head with a stream of its body, for a request that is not
    // JSON; any HTTP status is a reply. Throws HttpError when no head came.
    QCoro::Task<std::unique_ptr<ReplyStream>> openStream(NasRequest request);

    NasInterceptor &interceptor() { return m_interceptor; }

private:
    // The failure of a request that got no usable reply, once the interceptor
    // has seen it: the failed envelope of a JSON request, else thrown.
    QCoro::Task<NasReply> failed(NasRequest request, QUrl url, std::exception_ptr error);

    HttpTransport m_transport;
    NasInterceptor m_interceptor;
};

// A client without interceptor for the calls that bring their own address and
// keys: the shared client's time-outs, 2xx statuses only, and every failure
// throws HttpError.
class PlainHttpClient
{
public:
    PlainHttpClient();
    QCoro::Task<NasReply> send(NasRequest request);
    QCoro::Task<std::unique_ptr<ReplyStream>> openStream(NasRequest request);

private:
    HttpTransport m_transport;
};

namespace netutil {

// The calling thread's instance of a client, made on first use.
template<class Client>
Client &threadClient()
{
    return ThreadContext::current().instanceEndingWithApplication<Client>([] { return std::make_unique<Client>(); });
}

// The calling thread's shared client.
NasHttpClient &client();

} // namespace netutil

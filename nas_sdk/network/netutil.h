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

#include <qcoro/qcorotask.h>

#include <chrono>

class NasHttpClient
{
public:
    static constexpr std::chrono::seconds connectTimeout{10};

    NasHttpClient();

    // Never throws for a JSON request; a request of another response type
    // throws HttpError when it got no reply.
    QCoro::Task<NasReply> send(NasRequest request);

    NasInterceptor &interceptor() { return m_interceptor; }

private:
    HttpTransport m_transport;
    NasInterceptor m_interceptor;
};

// A client without interceptor for the calls that bring their own address and
// keys: default settings (no connection time-out), 2xx statuses only, and every
// failure throws HttpError.
class PlainHttpClient
{
public:
    PlainHttpClient();
    QCoro::Task<NasReply> send(NasRequest request);

private:
    HttpTransport m_transport;
};

namespace netutil {

// The calling thread's shared client, made on first use.
NasHttpClient &client();

} // namespace netutil

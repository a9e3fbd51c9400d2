#pragma once

// The step in front of every device and portal request of the shared client:
// where it goes, which session it carries, what a failure becomes, and the
// re-probe that every failure asks for.
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/util/executor.h"

#include <qcoro/qcorotask.h>

#include <QUrl>

class NasInterceptor
{
public:
    NasInterceptor();

    // The URL of a request: a relative path goes under the current server's
    // device root, made request-safe; the query gets the session keys (the
    // custom ones of NasOption::customAuth, else the signed-in user's, else the
    // stored "cookies" map's). Throws when the current server cannot be had.
    QCoro::Task<QUrl> onRequest(NasRequest request);

    // Logs the reply and, in the main thread, asks for a re-probe when the device
    // says the connection to it was lost. The reply goes on unchanged.
    void onResponse(const NasReply &reply);

    // Asks for a re-probe, then answers a JSON request with a failed envelope
    // naming the local error kind; rethrows for any other response type.
    QCoro::Task<NasReply> onError(NasRequest request, QUrl url, TransportFailure failure);

    // Single flight: re-probe the servers, then pause 3 s.
    Executor &reprobe() { return m_reprobe; }

private:
    // The current server for a request with these session keys.
    QCoro::Task<QUrl> currentServer(QByteArray session);

    Executor m_reprobe;
    QByteArray m_lastSession;
};

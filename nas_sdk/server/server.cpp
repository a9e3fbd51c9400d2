/*
 * Runs the probe of one address and decides whether its outcome counts. A probe first has the
 * address confirmed as the signed-in device, then sends the request and keeps the reply body, the
 * elapsed time and the decoded envelope in the object. The elapsed time doubles as the end mark,
 * so it is set before the state event goes out. The subclasses then judge the stored reply, each
 * by its own rule.
 */
#include "nas_sdk/server/server.h"

#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/worker/worker_thread.h"

Server::Server(QUrl uri)
    : m_uri(std::move(uri))
{
}

QCoro::Task<bool> Server::start()
{
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [started] {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    };
    const QString uriText = m_uri.toString();
    const QString shownUri = withHostMasked(uriText, m_uri);
    // The rest of a probe set is not asked once the workers stop.
    if (workersAreStopping())
        co_return false;
    try {
        if (!co_await isSignedInDevice()) {
            m_time = elapsed();
            Log::e(QStringLiteral("server manager server:") + shownUri
                   + QStringLiteral(" is not the signed-in device"));
            serverStateBus().fire(ServerStateChangeEvent{});
            co_return false;
        }
        const NasReply reply = co_await NasUser::isHomeNas(uriText + QString::fromUtf16(deviceRootSegment));
        m_data = reply.data();
        m_time = elapsed();
        m_resp = SdkResponse<QString>::tryFromJson(*m_data, [](const Json &value) { return jsonTextForm(value); });
        Log::i(QStringLiteral("server manager server:") + shownUri + QStringLiteral(" time:") + durationText(*m_time));
    } catch (...) {
        // A throw from either await lands here. The time is still set, so the probe counts as
        // finished, and m_resp keeps its initial false status when no reply was decoded.
        m_time = elapsed();
        Log::e(QStringLiteral("server manager server:") + shownUri + u' '
               + withHostMasked(describeError(std::current_exception()), m_uri));
    }
    serverStateBus().fire(ServerStateChangeEvent{});
    co_return connective();
}

QCoro::Task<bool> LocalServer::isSignedInDevice()
{
    // Without a serial there is nothing to confirm, and an empty nasSN in the reply would compare
    // equal to it.
    if (m_serial.isEmpty())
        co_return false;
    const SdkResponse<SdkSimpleSystemStatus> reply =
        co_await NasMisc::getSimpleSystemStatus(m_serial, uri().toString() + QString::fromUtf16(deviceRootSegment));
    co_return reply.status() && reply.data().nasSN == m_serial;
}

bool RemoteServer::connective() const
{
    if (!data())
        return false;
    if (resp().status())
        return true;
    // A body came, but its status is not true: these two codes still prove that the relay answers.
    const NasError error = resp().err();
    return error == NasError::needLogin || error == NasError::sidInvalid;
}

QString durationText(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const auto hours = duration_cast<std::chrono::hours>(duration);
    const auto minutes = duration_cast<std::chrono::minutes>(duration - hours);
    const auto seconds = duration_cast<std::chrono::seconds>(duration - hours - minutes);
    // Each unit is what the larger ones leave over: 3725000042 microseconds give 1 h, 2 min, 5 s
    // and 42, printed as "1:02:05.000042".
    const auto micros = duration - hours - minutes - seconds;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours.count())
        .arg(minutes.count(), 2, 10, QLatin1Char('0'))
        .arg(seconds.count(), 2, 10, QLatin1Char('0'))
        .arg(micros.count(), 6, 10, QLatin1Char('0'));
}

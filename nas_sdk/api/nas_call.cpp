/*
 * Builds the addresses and signed requests for the portal's tools. signedToolRequest only prepares
 * a request; the caller still passes it to nasCall.
 */
#include "nas_sdk/api/nas_call.h"

#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/utils.h"

#include <chrono>

QString portalUrl(const QString &path)
{
    // The path must bring its own leading slash, since none is added here.
    return QStringLiteral("https://") + originServer() + path;
}

qint64 toolTimestamp()
{
    const auto sinceEpoch = Clock::current()->now().time_since_epoch();
    // The cast drops the fraction: 12.9 seconds becomes 12.
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
}

NasRequest signedToolRequest(const QString &name, const Json &body)
{
    // The signature covers this exact body, so nothing may change in it between signing and
    // posting.
    QueryList query{{QStringLiteral("sign"), NasUtils::getSignValue(body)}};
    return NasRequest::postJson(portalUrl(QStringLiteral("/tools/") + name), body, std::move(query));
}

/*
 * Builds the portal's address from the SDK settings, read on each call.
 */
#include "nas_sdk/server/constants_io.h"

#include "nas_sdk/util/sdk_settings.h"

QString originServer()
{
    return SdkSettings::current().portalHost;
}

QUrl originServerUri()
{
    return QUrl(QStringLiteral("https://") + originServer());
}

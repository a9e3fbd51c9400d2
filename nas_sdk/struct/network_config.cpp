/*
 * Lists an interface's DNS servers in stored order, each as text.
 */
#include "nas_sdk/struct/network_config.h"

QStringList SdkNetworkWlan0::dnsL() const
{
    QStringList servers;
    for (const Json &server : getList("dnsL"))
        servers.append(jsonTextForm(server));
    return servers;
}

/*
 * Reads the network configuration and switches bond mode 6 on or off; the switches are plain GET
 * requests without parameters, so sending one is enough to change the device.
 */
#include "nas_sdk/api/network.h"

#include "nas_sdk/api/nas_call.h"

QCoro::Task<SdkResponse<SdkNetworkConfig2>> NasNetwork::getNetworkConfig2()
{
    return nasCall<SdkNetworkConfig2>(NasRequest::get(QStringLiteral("/network/getNetworkConfig2")));
}

QCoro::Task<SdkResponse<QString>> NasNetwork::enableBondMode6()
{
    return nasCall<QString>(NasRequest::get(QStringLiteral("/network/enableBondMode6")));
}

QCoro::Task<SdkResponse<QString>> NasNetwork::disableBondMode6()
{
    return nasCall<QString>(NasRequest::get(QStringLiteral("/network/disableBondMode6")));
}

#pragma once

// The device's network interfaces and its bonding mode.
#include "nas_sdk/struct/network_config.h"

#include <qcoro/qcorotask.h>

class NasNetwork
{
public:
    static QCoro::Task<SdkResponse<SdkNetworkConfig2>> getNetworkConfig2();
    static QCoro::Task<SdkResponse<QString>> enableBondMode6();
    static QCoro::Task<SdkResponse<QString>> disableBondMode6();
};

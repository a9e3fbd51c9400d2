#pragma once
// The tunnel service's global parameters, loaded from the ini file: every
// tunable of the transport and the shared objects that all sessions use
// (main log, packet pool, service-wide token bucket, parity masks, meters).
#include "farlink/config/logger.h"
#include "farlink/transport/fec_masks.h"
#include "farlink/transport/packet_pool.h"
#include "farlink/util/rate_meter.h"
#include "farlink/util/token_bucket.h"

#include <cstdint>
#include <memory>
#include <string>

namespace farlink {

class CBaseGlobalInfo
{
public:
    CBaseGlobalInfo();
    virtual ~CBaseGlobalInfo();

    uint16_t MgrListenPort = 0;
    std::string NAS_SN;
    std::string URouteUrl;
    std::string LogMask;
    uint8_t levelMask = 0;
    int32_t LogFileSize = 0;
    std::unique_ptr<CLogger> mainLogger;
    // "sys.log": level mask 0, so it never writes.
    std::unique_ptr<CLogger> sysLogger;
    std::string iniPath;
    int32_t ConnNum = 0;
    // Bits per second.
    int32_t LimitRate = 20971520;
    int32_t MinBitRate = 2097152;
    std::unique_ptr<CRcyTunPacket> packetPool;
    int32_t WinSize = 0;
    int32_t RecverBufSize = 16384;
    int32_t Path_MTU = 0;
    int32_t DATA_SIZE = 0;
    std::string FECParas = "16:2";
    std::unique_ptr<TokenBucket> tokenBucket;
    CFECHelper fecHelper;
    // Seconds without a status frame after which a route is given up.
    uint32_t heartbeatTimeout = 3;
    RateMeter recvBytesPerSecond{50, 20, true};
    RateMeter sentBytesPerSecond{50, 20, true};
    RateMeter recvBytesPerMinute{1000, 60, true};
    RateMeter sentBytesPerMinute{1000, 60, true};
    int32_t MaxGroupNullTick = 0;
    int32_t CrcCheck = 0;
    int32_t DataEncrypt = 0;
};

class CGlobalInfoCnt : public CBaseGlobalInfo
{
public:
    CGlobalInfoCnt() = default;
    ~CGlobalInfoCnt() override = default;

    int32_t ListenPort = 0;
    // The web listener takes every local address only when the ini asks for it.
    uint8_t ListenAllAddresses = 0;
    uint8_t sambaProxy = 0;
    std::string Portal_Domain;
    int32_t Portal_Domain_Port = 0;
    std::string Tunsvr_Eth0_IP;
    std::string Tunsvr_Wlan0_IP;
};

// Loads section "Public" of the ini file; a missing file or key gives the
// defaults, and out-of-range values are clamped with a console line.
bool loadConfig(CGlobalInfoCnt &global, const std::string &iniPath);

} // namespace farlink

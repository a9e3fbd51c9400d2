/*
 * Fills a CGlobalInfoCnt from the ini file and builds the objects that depend on those values. The
 * read helpers turn text into numbers and bring them into range, with a console line for most
 * corrections. The order in loadConfig matters: the packet size follows the MTU, the main log
 * needs its mask and size limit first, and the token bucket is set up from the final rate. Each
 * key is a separate read of the file, so an edit made while loading can mix old and new values.
 */
#include "farlink/config/global_info.h"

#include "farlink/config/ini_file.h"
#include "farlink/config/wire_settings.h"
#include "farlink/util/console.h"
#include "farlink/util/text_util.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace farlink {

namespace {

constexpr const char *kSection = "Public";
constexpr const char *kMainLogPath = "aafarlink.log";

// Logs go into the ini file's folder, so they never land in whatever the current directory is.
std::string besideIniFile(const std::string &iniPath, const char *name)
{
    // With "/etc/farlink/a.ini" the folder part "/etc/farlink/" keeps its slash and the name is
    // appended. A path without a slash gives the bare name, which is still the ini file's folder.
    const size_t slash = iniPath.find_last_of('/');
    return slash == std::string::npos ? std::string(name) : iniPath.substr(0, slash + 1) + name;
}
constexpr int32_t kSysLogLimit = 10485760;
// Used when the LimitRate text parses to 0. A missing key takes the "50M" text instead.
constexpr int32_t kDefaultLimitRate = 83886080;
constexpr int kPathMtuMax = 1500;
// Below this the heads leave too little room for a chunk.
constexpr int kPathMtuMin = 200;
constexpr int kHeadOverhead = 66;
// The reorder window must keep room for the 72 chunks the senders hold back;
// a power of two keeps the slots consistent when chunk numbers wrap at 2^16.
constexpr int kWinSizeMin = 128;
constexpr int kWinSizeMax = 4096;
constexpr int32_t kLimitRateMin = 262144;
// Largest count that can be shifted left by 20 in an int32_t: 2047 gives 2146435072, while 2048
// would reach 2^31.
constexpr int32_t kMaxLogMegabytes = 2047;

// The key is passed only for the console line. low must not exceed high, as std::clamp requires.
int32_t clampLogged(const char *key, int32_t value, int32_t low, int32_t high)
{
    const int32_t clamped = std::clamp(value, low, high);
    if (clamped != value)
        logConsole("ini %s=%d out of range, using %d\n", key, value, clamped);
    return clamped;
}

// Comparing with value / 2 keeps the doubling from passing value or overflowing: for 300 the loop
// runs while power <= 150 and ends at 256. Values below 2 give 1.
int32_t largestPowerOfTwoAtMost(int32_t value)
{
    int32_t power = 1;
    while (power <= value / 2)
        power *= 2;
    return power;
}

int32_t readLimitRate(const CIniFile &ini)
{
    const std::string text = ini.getIniString(kSection, "LimitRate", "50M");
    const uint32_t parsed = parseRate(text.c_str());
    if (parsed == 0)
        return kDefaultLimitRate;
    // Tested while still unsigned, because the cast below would turn a larger rate negative and
    // the clamp would then pick the minimum.
    if (parsed > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        logConsole("ini LimitRate=%s out of range, using %d\n", text.c_str(), std::numeric_limits<int32_t>::max());
        return std::numeric_limits<int32_t>::max();
    }
    return clampLogged("LimitRate", static_cast<int32_t>(parsed), kLimitRateMin, std::numeric_limits<int32_t>::max());
}

// Returns bytes: "10M" loses its last character, 10 is read and shifted to 10485760. By the same
// rule "10" without a unit is read as 1 megabyte.
int32_t readLogFileSize(const CIniFile &ini)
{
    const std::string text = ini.getIniString(kSection, "LogFileSize", "10M");
    if (text.empty() || text.size() >= 64) {
        logConsole("ini LogFileSize=%s unreadable, using 10M\n", text.c_str());
        return 10 << 20;
    }
    // The unit letter is not interpreted: it is dropped whatever it is.
    const std::string number = text.substr(0, text.size() - 1);
    const int32_t megabytes = clampLogged("LogFileSize", std::atoi(number.c_str()), 0, kMaxLogMegabytes);
    return megabytes << 20;
}

int32_t readWinSize(const CIniFile &ini)
{
    const int32_t configured = ini.getIniInt(kSection, "WinSize", 256);
    const int32_t clamped = std::clamp(configured, kWinSizeMin, kWinSizeMax);
    // Both limits are powers of two, so rounding down after the clamp cannot leave the range: 100
    // becomes 128, 300 becomes 256 and 5000 becomes 4096. The console line also appears for a
    // value in range that had to be rounded.
    const int32_t windowSize = largestPowerOfTwoAtMost(clamped);
    if (windowSize != configured)
        logConsole("ini WinSize=%d out of range, using %d\n", configured, windowSize);
    return windowSize;
}

} // namespace

// The parity masks are built here because they do not depend on the ini file. sysLogger also
// exists from here on, so loadConfig can use it without a null check.
CBaseGlobalInfo::CBaseGlobalInfo()
    : sysLogger(std::make_unique<CLogger>("sys.log", 0, kSysLogLimit))
{
    fecHelper.buildFecMasks(128, 8);
}

CBaseGlobalInfo::~CBaseGlobalInfo() = default;

// A second call on the same object destroys the earlier main logger, packet pool and token bucket,
// so nobody may still hold pointers to them.
bool loadConfig(CGlobalInfoCnt &g, const std::string &iniPath)
{
    g.iniPath = iniPath;
    {
        const CIniFile ini(iniPath);
        if (ini.isTooLong())
            logConsole("ini file %s is longer than %zu bytes, using the defaults\n", iniPath.c_str(),
                       CIniFile::kMaxFileSize);

        // The built-in host applies only when the key is missing; a key with nothing after "="
        // gives an empty host. Changes to wireSettings() must come before this call.
        g.Portal_Domain = ini.getIniString(kSection, "Portal_Domain", wireSettings().portalHost);
        g.Portal_Domain_Port = ini.getIniInt(kSection, "Portal_Domain_Port", 80);
        // A bad port goes back to the default, not to the nearest limit: 70000 gives 80. The
        // message is printed first so that it shows the rejected value.
        if (g.Portal_Domain_Port < 1 || g.Portal_Domain_Port > 65535) {
            logConsole("ini Portal_Domain_Port=%d out of range, using 80\n", g.Portal_Domain_Port);
            g.Portal_Domain_Port = 80;
        }
        g.Tunsvr_Eth0_IP = ini.getIniString(kSection, "Tunsvr_Eth0_IP", "");
        g.Tunsvr_Wlan0_IP = ini.getIniString(kSection, "Tunsvr_Wlan0_IP", "");
        g.LimitRate = readLimitRate(ini);
        g.MinBitRate = 2097152;
        g.Path_MTU = clampLogged("Path_MTU", ini.getIniInt(kSection, "Path_MTU", 1400), kPathMtuMin, kPathMtuMax);
        // Rounded down to a multiple of 8: an MTU of 1400 leaves 1334, which becomes 1328. The
        // lowest MTU, 200, still gives 128.
        g.DATA_SIZE = (g.Path_MTU - kHeadOverhead) / 8 * 8;
        g.MgrListenPort = static_cast<uint16_t>(ini.getIniInt(kSection, "MgrListenPort", 0));
        g.ListenPort = ini.getIniInt(kSection, "ListenPort", 0);
        if (g.ListenPort < 0 || g.ListenPort > 65535) {
            logConsole("ini ListenPort=%d out of range, using 0\n", g.ListenPort);
            g.ListenPort = 0;
        }
        g.MaxGroupNullTick = clampLogged("MaxGroupNullTick", ini.getIniInt(kSection, "MaxGroupNullTick", 300), 10, 60000);
        g.URouteUrl = ini.getIniString(kSection, "URouteUrl", "");
        g.NAS_SN = ini.getIniString(kSection, "NAS_SN", "");
        logConsole("loadconfig nas_sn=%s\n", g.NAS_SN.empty() ? "" : maskSerial(g.NAS_SN).c_str());
        g.WinSize = readWinSize(ini);
        g.ListenAllAddresses = ini.getIniString(kSection, "ListenAllAddresses", "Disable") == "Enable" ? 1 : 0;
        // Any text other than exactly "Disable" turns this on, even an empty value, whereas the
        // neighbouring switches need exactly "Enable". A missing key leaves it off.
        g.sambaProxy = ini.getIniString(kSection, "SambaProxy", "Disable") != "Disable" ? 1 : 0;
        g.LogFileSize = readLogFileSize(ini);
        g.CrcCheck = ini.getIniString(kSection, "CrcCheck", "Disable") == "Enable" ? 1 : 0;
        if (g.CrcCheck)
            logConsole("CRC check enabled!\n");
        g.DataEncrypt = ini.getIniString(kSection, "DataEncrypt", "Disable") == "Enable" ? 1 : 0;
        // Announced to the portal as the device expects, but its XOR value is 0.
        if (g.DataEncrypt)
            logConsole("warning: DataEncrypt is enabled, but the tunnel does not encrypt what it carries\n");
        g.LogMask = ini.getIniString(kSection, "LogMask", "");
        g.levelMask = parseLogMask(g.LogMask);
        g.mainLogger = std::make_unique<CLogger>(besideIniFile(iniPath, kMainLogPath), g.levelMask, g.LogFileSize);
        const int32_t recycleSize = clampLogged("Recycle_SIZE", ini.getIniInt(kSection, "Recycle_SIZE", 1024), 0, 65536);
        g.packetPool = std::make_unique<CRcyTunPacket>(recycleSize);
        g.ConnNum = clampLogged("ConnNum", ini.getIniInt(kSection, "ConnNum", 256), 2, 65536);
    }
    g.tokenBucket = std::make_unique<TokenBucket>();
    // LimitRate counts bits and the bucket gets bytes: 83886080 becomes 10485760 per second.
    g.tokenBucket->configure(g.LimitRate / 8, 1.01f);
    g.sysLogger->logAtLevel(LogError, "loadConfig OK. [%s]", iniPath.c_str());
    return true;
}

} // namespace farlink

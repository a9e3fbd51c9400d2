/*
 * Sets up a tunnel session and turns accepted local connections into relays. init merges the ini
 * file with the start JSON, starts the probe thread and opens the listeners; onAccept then sends a
 * connection straight to the device, to the portal host while no route is up, or through the
 * tunnel. installUdpRoute swaps in a new route under m_transportLock, which also covers the
 * published figures. Address texts are kept under m_textLock and the select sets under selectLock.
 */
#include "farlink/session/session_cnt.h"

#include "farlink/config/wire_settings.h"
#include "farlink/net/connlet.h"
#include "farlink/net/dns_cache.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/session/masked_json.h"
#include "farlink/session/probe_thread.h"
#include "farlink/session/proxy_connection.h"
#include "farlink/session/udp_recv_conn.h"
#include "farlink/session/v_connection.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/sender.h"
#include "farlink/util/console.h"
#include "farlink/util/random.h"
#include "farlink/util/text_util.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <json/json.h>
#include <memory>

namespace farlink {

namespace {

// A browser opens a page's connections at once; a SYN that a short listen
// queue drops costs its client a second before it is sent again.
constexpr int kBacklog = 128;
constexpr int32_t kDefaultWebPort = 1000;
constexpr const char *kWebDestination = "tcp://127.0.0.1:80";
constexpr const char *kSambaDestination = "tcp://127.0.0.1:445";
constexpr uint32_t kWebListenerKind = 0;
constexpr uint32_t kSambaListenerKind = 5;
// A mask, not a count: it yields 0 to 7, so sessions spread over eight ports. With a base of 8000,
// a random 13 gives 5 and port 8005. A port other than the built-in one is used exactly as given.
constexpr int kRandomRelayPorts = 7;

// A member read as text: strings as they are, booleans as "true"/"false", anything else empty.
std::string memberText(const Json::Value &object, const char *name)
{
    // The const operator[] gives a null value for a missing member, so absence ends as empty text
    // too. The object must really be a JSON object, which init checks first.
    const Json::Value &value = object[name];
    if (value.isString())
        return value.asString();
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    return {};
}

// Empty text becomes 0xFFFFFFFF, the same value that updateDeviceAddresses turns back into empty
// text.
uint32_t addressOf(const std::string &text)
{
    return text.empty() ? 0xFFFFFFFFu : platform::parseDottedAddress(text.c_str());
}

bool hasControlCharacter(const std::string &text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte above 0x7F is negative and would pass as a control
        // character: 0xC3 is -61, which is below 0x20. The cast keeps such UTF-8 bytes acceptable.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool listenOn(CTcpProxyListen &listener)
{
    return ::listen(listener.socket(), kBacklog) == 0;
}

} // namespace

CSessionCnt::CSessionCnt(std::string iniPath)
    : m_iniPath(std::move(iniPath))
    , m_workBuffer(kWorkBufferSize, 0)
{
}

// The order matters. Both threads are dealt with first, since the probe thread holds a reference
// to this session and may install a route. Connections go before the transport, and m_globalCnt
// goes last because initCongestion was handed a raw pointer to it.
CSessionCnt::~CSessionCnt()
{
    quit = true;
    waitForThreadEnd(10);
    pProbeThd.reset();
    m_webListen.reset();
    pSambaListen.reset();
    m_live.clear();
    m_closing.clear();
    releaseTransport();
    m_udpConn.reset();
    m_congestion.reset();
    m_packetPool = nullptr;
    m_global = nullptr;
    m_globalCnt.reset();
}

// Returns the web listener's port, or a negative code: -1 for an unusable serial, -2 for bad JSON,
// -3 for the web listener, -4 for the relay or the Samba listener. After a late failure the probe
// thread keeps running until the destructor stops it.
int32_t CSessionCnt::init(const char *json)
{
    Json::Value start;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::string errors;
    const std::string text = json ? json : "";
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!json || !reader->parse(text.data(), text.data() + text.size(), &start, &errors) || !start.isObject())
        return -2;

    m_globalCnt = std::make_unique<CGlobalInfoCnt>();
    logConsole("CSessionCnt::init. pJson=%s\n", maskedJsonText(start, {"nas_sn"}).c_str());
    loadConfig(*m_globalCnt, m_iniPath);
    CGlobalInfoCnt &g = *m_globalCnt;

    nas_sn = g.NAS_SN;
    if (nas_sn.empty()) {
        nas_sn = memberText(start, "nas_sn");
        g.NAS_SN = nas_sn;
    }
    // The serial goes into the session-creation request line.
    if (nas_sn.empty() || hasControlCharacter(nas_sn))
        return -1;

    const std::string eth0 = !g.Tunsvr_Eth0_IP.empty() ? g.Tunsvr_Eth0_IP : memberText(start, "eth0_ip");
    const std::string wlan0 = !g.Tunsvr_Wlan0_IP.empty() ? g.Tunsvr_Wlan0_IP : memberText(start, "wlan0_ip");
    setDeviceAddresses(eth0, wlan0);
    svr_eth0_ip_big = addressOf(eth0);
    svr_wlan0_ip_big = addressOf(wlan0);

    uroute = g.URouteUrl;
    if (uroute.empty())
        uroute = memberText(start, "uroute");
    if (uroute.empty())
        uroute = wireSettings().relayHost + ":" + std::to_string(wireSettings().relayPort);
    std::vector<std::string> pieces;
    splitString(uroute, ":", pieces);
    // Cleared so that a route without exactly two pieces, such as a bare host name, leaves it
    // empty and fails the check below with -4.
    relayHost.clear();
    if (pieces.size() == 2) {
        relayHost = pieces[0];
        relayPort = std::atoi(pieces[1].c_str());
        if (relayPort == wireSettings().relayPort)
            relayPort += static_cast<int32_t>(nextRandom() & kRandomRelayPorts);
    }
    if (relayHost.empty() || hasControlCharacter(relayHost)) {
        logConsole("uroute %s\n", uroute.c_str());
        return -4;
    }
    std::string relayAddress;
    CDnsCache *cache = CDnsCache::instance();
    if (!(cache ? cache->resolveName(relayHost, relayAddress) : CDnsCache::lookupHostAddress(relayHost, relayAddress))) {
        logConsole("uroute %s resolveName err\n", relayHost.c_str());
        return -4;
    }
    uroute = relayHost + ":" + std::to_string(relayPort);

    if (start.isMember("portal_domain"))
        setPortalHost(memberText(start, "portal_domain"));
    m_samba = g.sambaProxy;
    if (start.isMember("SambaProxy")) {
        // The start JSON can switch Samba on but not off: with sambaProxy at 1 in the ini, any
        // other text here leaves it at 1.
        if (memberText(start, "SambaProxy") == "Enable")
            m_samba = 1;
        logConsole("SambaProxy = %d \n", m_samba);
    }
    if (!g.Portal_Domain.empty()) {
        setPortalHost(g.Portal_Domain);
        portalPort = g.Portal_Domain_Port;
    }
    // Names are queued now because onAccept looks the portal up in the cache alone and refuses the
    // connection when its address is not there yet.
    if (cache) {
        if (!portalHost().empty())
            cache->addPendingName(portalHost());
        cache->addPendingName(relayHost);
    }

    initCongestion(m_globalCnt.get());
    connectTimeoutSeconds = 8;
    // Made here rather than on the session thread: the probe thread resets the
    // table when it installs a route, and may do so before that thread runs.
    createChannelTable();

    // The thread may use the session as soon as it starts, so the addresses, relay, portal and
    // congestion state above must be in place first.
    pProbeThd = std::make_unique<CProbeThd>(*this);
    pProbeThd->startThread();

    // The web listener serves this machine only unless the ini opens it to the network.
    m_webListen = std::make_unique<CTcpProxyListen>();
    const std::string webAddress = g.ListenAllAddresses ? "0.0.0.0" : "127.0.0.1";
    auto bindWeb = [&](int32_t port) {
        return g.ListenAllAddresses ? m_webListen->listenTcp(port, false)
                                    : m_webListen->bindToAddress(webAddress, port, false);
    };
    bool bound;
    // With no port configured, the default is tried first and then port 0, which lets the system
    // pick a free one. A configured port has no fallback: if it is taken, init fails. The port
    // must therefore be read back after binding.
    if (g.ListenPort == 0)
        bound = bindWeb(kDefaultWebPort) || bindWeb(0);
    else
        bound = bindWeb(g.ListenPort);
    if (!bound)
        return -3;
    m_listenPort = m_webListen->getLocalPort();
    m_webListen->listenerKind = kWebListenerKind;
    // Used for tunnel connections, where onAccept passes it to initByTcp. The two plain TCP paths
    // choose their port themselves.
    m_webListen->destination = kWebDestination;
    if (!listenOn(*m_webListen))
        return -3;

    if (m_samba) {
        pSambaListen = std::make_unique<CTcpProxyListen>();
        if (!pSambaListen->bindToAddress("127.0.0.1", wireSettings().sambaListenPort, false)
            || !listenOn(*pSambaListen)) {
            logConsole("pSambaListen bind 445 err\n");
            return -4;
        }
        pSambaListen->listenerKind = kSambaListenerKind;
        pSambaListen->destination = kSambaDestination;
    }
    logConsole("portal_domain:%s\n", portalHost().c_str());
    logConsole("Listen port:%d...\n", m_listenPort);
    return m_listenPort;
}

bool CSessionCnt::onStart()
{
    return true;
}

// Returns a copy made under the lock, so the caller's text stays whole while another thread
// replaces the member. The other text getters work the same way.
std::string CSessionCnt::portalHost() const
{
    std::lock_guard lock(m_textLock);
    return m_portalHost;
}

void CSessionCnt::setPortalHost(const std::string &host)
{
    std::lock_guard lock(m_textLock);
    m_portalHost = host;
}

std::string CSessionCnt::intranetAddress() const
{
    std::lock_guard lock(m_textLock);
    return m_intranetAddress;
}

void CSessionCnt::setIntranetAddress(const std::string &address)
{
    std::lock_guard lock(m_textLock);
    m_intranetAddress = address;
}

std::string CSessionCnt::deviceEth0() const
{
    std::lock_guard lock(m_textLock);
    return m_eth0;
}

std::string CSessionCnt::deviceWlan0() const
{
    std::lock_guard lock(m_textLock);
    return m_wlan0;
}

void CSessionCnt::setDeviceAddresses(const std::string &eth0, const std::string &wlan0)
{
    std::lock_guard lock(m_textLock);
    m_eth0 = eth0;
    m_wlan0 = wlan0;
}

// The record must have at least 25 readable bytes, as the second address fills offsets 21 to 24;
// the length is not checked here. memcpy is used because these offsets need not be aligned for a
// uint32_t.
void CSessionCnt::updateDeviceAddresses(const uint8_t *record)
{
    uint32_t eth0;
    uint32_t wlan0;
    std::memcpy(&eth0, record + 17, 4);
    std::memcpy(&wlan0, record + 21, 4);
    auto dotted = [](uint32_t address) {
        if (address == 0xFFFFFFFFu)
            return std::string();
        char text[INET_ADDRSTRLEN] = {};
        platform::formatDottedAddress(address, text, sizeof text);
        return std::string(text);
    };
    std::string eth0Text = deviceEth0();
    std::string wlan0Text = deviceWlan0();
    // The text is rewritten only when the binary address differs, so an unchanged address keeps
    // the spelling it was configured with.
    if (eth0 != svr_eth0_ip_big) {
        svr_eth0_ip_big = eth0;
        eth0Text = dotted(eth0);
    }
    if (wlan0 != svr_wlan0_ip_big) {
        svr_wlan0_ip_big = wlan0;
        wlan0Text = dotted(wlan0);
    }
    setDeviceAddresses(eth0Text, wlan0Text);
}

bool CSessionCnt::addToSet(std::vector<int> &set, int socket)
{
    if (socket < 0)
        return false;
    // Tested before the limit, so a socket already in a full set still counts as added; a new one
    // is refused. Callers hold selectLock.
    if (std::find(set.begin(), set.end(), socket) != set.end())
        return true;
    if (set.size() >= kSelectSetLimit)
        return false;
    set.push_back(socket);
    return true;
}

void CSessionCnt::removeFromSet(std::vector<int> &set, int socket)
{
    set.erase(std::remove(set.begin(), set.end(), socket), set.end());
}

void CSessionCnt::addSelectFd(int socket)
{
    std::lock_guard lock(selectLock);
    addToSet(m_readSet, socket);
    m_highestSocket = std::max(m_highestSocket, socket);
}

// m_highestSocket is not lowered here. It serves as an upper bound, and select accepts one that is
// higher than needed.
void CSessionCnt::removeSelectFd(int socket)
{
    std::lock_guard lock(selectLock);
    removeFromSet(m_readSet, socket);
    removeFromSet(m_writeSet, socket);
}

size_t CSessionCnt::liveConnections() const
{
    return m_live.size();
}

// Compares resolved addresses, so callers must pass the address and not the portal's host name.
uint16_t CSessionCnt::portalWebPort(const std::string &address)
{
    for (const std::string &alternative : wireSettings().portalAltPortAddresses)
        if (address == alternative)
            return 88;
    return 80;
}

void CSessionCnt::addConnection(std::unique_ptr<CBaseConnection> connection, int readSocket, int writeSocket)
{
    {
        std::lock_guard lock(selectLock);
        addToSet(m_readSet, readSocket);
        // A pending non-blocking connect reports its end, good or bad, as writability, so the
        // outgoing socket has to be watched for writing from the start.
        if (writeSocket >= 0)
            addToSet(m_writeSet, writeSocket);
        m_highestSocket = std::max({m_highestSocket, readSocket, writeSocket});
    }
    m_live.push_back(std::move(connection));
}

int32_t CSessionCnt::onAccept(CTcpProxyListen *listener, int socket)
{
    const bool samba = listener == pSambaListen.get();
    {
        // Every connection needs a place in the read set; beyond it, refuse rather than never serve it.
        std::lock_guard lock(selectLock);
        if (m_readSet.size() >= kSelectSetLimit) {
            platform::closeSocket(socket);
            return 0;
        }
    }
    const std::string intranet = intranetAddress();
    if (isIntraNet && !intranet.empty()) {
        logConsole("isIntraNet == true create proxyconnection. fd=%d\n", socket);
        auto connection = std::make_unique<CProxyConnection>(connectTimeoutSeconds);
        // The last argument selects the 800 ms connect limit for the local network; the portal
        // path below passes false and gets connectTimeoutSeconds.
        if (!connection->_tryConnectTcp(socket, intranet, samba ? 445 : 80, true)) {
            logConsole(samba ? "initByTcp samba false\n" : "initByTcp false\n");
            return 0;
        }
        const int out = connection->outSocket();
        addConnection(std::move(connection), socket, out);
        return 0;
    }
    // Without a route the portal host can stand in for web connections, but Samba has no such
    // fallback and is closed.
    if (m_status != RouteUp) {
        if (samba) {
            platform::closeSocket(socket);
            return 0;
        }
        logConsole("isIntraNet == false  create proxyconnection. portal_domain fd=%d\n", socket);
        const std::string portal = portalHost();
        std::string address;
        CDnsCache *cache = CDnsCache::instance();
        if (portal.empty() || !cache || !cache->lookupCachedAddress(portal, address)) {
            logConsole("portal_domain not parse:%s\n", portal.c_str());
            platform::closeSocket(socket);
            return 0;
        }
        auto connection = std::make_unique<CProxyConnection>(connectTimeoutSeconds);
        if (!connection->_tryConnectTcp(socket, address, portalWebPort(address), false)) {
            logConsole("initByTcp false\n");
            return 0;
        }
        const int out = connection->outSocket();
        addConnection(std::move(connection), socket, out);
        return 0;
    }
    logConsole("isIntraNet == false  create CVConnection. fd=%d\n", socket);
    auto connection = std::make_unique<CVConnection>(*this, m_workBuffer.data(), kWorkBufferSize);
    if (!connection->initByTcp(socket, listener->destination))
        return 0;
    addConnection(std::move(connection), socket, -1);
    return 0;
}

// The previous connection is held until installRoute has switched to the new datagram socket, so
// the old one is not destroyed while the transport may still refer to it. The figures are cleared
// in the same lock hold, so readers never see the old route's numbers as the new route's.
void CSessionCnt::installUdpRoute(RouteCandidate candidate, int32_t score)
{
    auto udp = std::make_unique<CUdpRecvConn>(candidate.socket);
    candidate.datagramSocket = udp->datagramSocket();
    const int socket = candidate.socket;
    {
        std::lock_guard lock(m_transportLock);
        std::unique_ptr<CUdpRecvConn> previous = std::move(m_udpConn);
        m_udpConn = std::move(udp);
        vtun_type_score = score;
        setupTime = platform::secondsNow();
        m_figures = RouteFigures();
        installRoute(candidate);
        previous.reset();
    }
    addSelectFd(socket);
}

// Publishes at most once per 100 ms and does nothing without a route. The figures are gathered
// before taking m_transportLock, which is then held just for the copy.
void CSessionCnt::publishRouteFigures(uint32_t tick)
{
    constexpr uint32_t kPublishMs = 100;
    if (m_status != RouteUp || !m_sender || !m_congestion || tick - m_figuresTick < kPublishMs)
        return;
    m_figuresTick = tick;
    RouteFigures figures;
    figures.bytesSent = counters.bytesSent;
    figures.bytesReceived = counters.bytesReceived;
    figures.queueLength = m_sender->nextSequence() - m_sender->acknowledgedUpTo();
    figures.bucketRate = m_congestion->pacingRate();
    // A minute's total divided by 60 gives bytes per second: 600000 bytes in the window become
    // 10000.
    figures.sendRate = static_cast<uint32_t>(sentBytesPerMinute.windowTotal(tick)) / 60;
    figures.recvRate = static_cast<uint32_t>(recvBytesPerMinute.windowTotal(tick)) / 60;
    figures.roundTrip = roundTrip;
    figures.jitter = ackDelay;
    figures.loss = static_cast<double>(lastLoss);
    std::lock_guard lock(m_transportLock);
    m_figures = figures;
}

} // namespace farlink

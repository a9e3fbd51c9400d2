/*
 * Looks for a route to the device and keeps checking whether a better one exists. A loop runs
 * passes; a pass uses two timers to decide whether a check is due, tries the device's LAN
 * addresses over HTTP, and then either sets up a session or measures whether a new one would score
 * higher. Both of the latter share one sequence: learn the public address from the relay, trade
 * parameters with the portal, ping the possible routes and choose one. Results are written into
 * the session object, whose quit flag ends the loop and the longer waits.
 */
#include "farlink/session/probe_thread.h"

#include "farlink/config/wire_settings.h"
#include "farlink/net/dns_cache.h"
#include "farlink/net/http_client.h"
#include "farlink/net/sock.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/session/masked_json.h"
#include "farlink/session/session_cnt.h"
#include "farlink/session/session_codec.h"
#include "farlink/util/console.h"
#include "farlink/util/random.h"
#include "farlink/util/text_util.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <json/json.h>
#include <memory>

namespace farlink {

namespace {

constexpr int kHead = wire::kRelayHeadSize;
constexpr int kNatQuerySize = 33;
// Covers the bytes read from the answer: four of address at 33 and two of port at 37.
constexpr int kNatAnswerMin = 39;
// The payload fills bytes 33 to 40: ping index, route kind, four bytes of address and two of port.
constexpr int kPingSize = 41;
constexpr int kRouteChosenSize = 34;
constexpr uint32_t kNatTimeoutMs = 2000;
constexpr uint32_t kPortalConnectMs = 8000;
// How long a silent portal may keep an attempt waiting for its answer.
constexpr uint32_t kPortalReadMs = 8000;
constexpr int kReplyBufferSize = 8192;
constexpr int64_t kPongWaitSeconds = 3;
constexpr uint32_t kSliceMs = 20;
constexpr int64_t kRetryGuardSeconds = 30;
constexpr int64_t kIntranetRecheckSeconds = 60;
constexpr uint32_t kTimer0Ms = 1000;
constexpr uint32_t kTimer1Ms = 2000;
constexpr uint32_t kPauseMs = 500;
// Position in kDelays used while the device answers on the LAN; runPass cuts it to the last entry
// if the table is shorter.
constexpr uint32_t kIntranetIdx = 10;
constexpr uint32_t kNasSnConnectMs = 300;
constexpr int kNasSnBufferSize = 8000;

// Big-endian whatever the host's own order: 0x01020304 is stored as 01 02 03 04.
void put32be(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t get32be(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Writes the eight bytes behind the relay head. The length counts the magic and the payload: 4 for
// a NAT query without payload, 5 for a chosen route with one byte, 12 for a ping with eight. The
// buffer must reach at least kHead + 8.
void frameHead(uint8_t *datagram, uint8_t type, uint16_t length, uint32_t magic)
{
    datagram[kHead] = wire::kFrameMark;
    datagram[kHead + 1] = type;
    datagram[kHead + 2] = static_cast<uint8_t>(length >> 8);
    datagram[kHead + 3] = static_cast<uint8_t>(length);
    put32be(datagram + kHead + 4, magic);
}

std::string dotted(uint32_t networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    platform::formatDottedAddress(networkOrder, text, sizeof text);
    return text;
}

bool resolve(const std::string &name, std::string &address)
{
    CDnsCache *cache = CDnsCache::instance();
    return cache ? cache->resolveName(name, address) : CDnsCache::lookupHostAddress(name, address);
}

// A host that goes into a request line must be a plain name.
bool isPlainHost(const std::string &host)
{
    for (const char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '/' || c == '?' || c == '#' || c == '@')
            return false;
    }
    return !host.empty();
}

// Numbers, null and missing members give an empty text. The value must be an object or null,
// because jsoncpp refuses a lookup by name on other kinds.
std::string jsonText(const Json::Value &value, const char *name)
{
    const Json::Value &member = value[name];
    if (member.isString())
        return member.asString();
    if (member.isBool())
        return member.asBool() ? "true" : "false";
    return {};
}

// A number written as a string counts as 0, and a fraction is cut off: 7.9 gives 7.
int64_t jsonInt(const Json::Value &value, const char *name)
{
    const Json::Value &member = value[name];
    if (member.isBool())
        return member.asBool() ? 1 : 0;
    if (member.isIntegral())
        return member.asInt64();
    if (member.isDouble())
        return static_cast<int64_t>(member.asDouble());
    return 0;
}

// One of the device's LAN addresses as the portal's reply lists them.
bool listsLanAddress(const Json::Value &reply, uint32_t address)
{
    const Json::Value &addresses = reply["localipL"];
    if (!addresses.isArray())
        return false;
    for (const Json::Value &listed : addresses)
        if (listed.isString() && !listed.asString().empty()
            && platform::parseDottedAddress(listed.asString().c_str()) == address)
            return true;
    return false;
}

} // namespace

// runPass compares these scores and takes the larger one as the better route.
int32_t routeScore(int32_t kind)
{
    switch (kind) {
    case wire::kRouteLocal: return CSessionCnt::ScoreIntranet;
    case wire::kRouteNatDirect: return CSessionCnt::ScoreNatDirect;
    case wire::kRouteRelay: return CSessionCnt::ScoreRelay;
    default: return CSessionCnt::ScoreNone;
    }
}

// Fills in delay and loss, marks the best answered candidate and returns its index, or -1 when
// none was answered.
int chooseRoute(std::vector<RouteCandidate> &candidates)
{
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        RouteCandidate &c = candidates[i];
        // These figures only describe a silent route; the continue is what keeps it from being
        // chosen.
        if (c.pongsReceived <= 0) {
            c.delay = 10000;
            c.loss = 100;
            continue;
        }
        // The delay runs from just before the first ping to the last pong, so it spans the whole
        // burst and is not one round trip. Each missing pong adds 10 to the loss: three missing
        // give 30.
        if (c.kind != wire::kRouteLocal) {
            c.delay = c.lastPongTick - c.sendTick;
            c.loss = (c.pingsSent - c.pongsReceived) * 10;
        }
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        // Loss 0 with delay 200 beats loss 10 with delay 40. On a full tie the earlier candidate
        // stays, which in probeRoutes is the direct one.
        const RouteCandidate &b = candidates[static_cast<size_t>(best)];
        // A route with more lost probes never wins on delay alone.
        if (b.kind == wire::kRouteLocal || c.loss < b.loss || (c.loss == b.loss && c.delay < b.delay))
            best = static_cast<int>(i);
    }
    if (best >= 0)
        candidates[static_cast<size_t>(best)].chosen = 1;
    return best;
}

CProbeThd::CProbeThd(CSessionCnt &session)
    : m_session(session)
{
}

CProbeThd::~CProbeThd()
{
    // The loop uses this object's members, so its end is awaited before they go. run() leaves its
    // loop only when the session's quit flag is set.
    waitForThreadEnd(10);
}

bool CProbeThd::quitRequested() const
{
    return m_session.quit.load();
}

bool CProbeThd::onStart()
{
    curIdx = 0;
    m_lastAttempt = 0;
    // Zero stands for no session created yet and switches off the guard in retryCreateSession.
    m_lastSessionTime = 0;
    m_lastIntranetCheck = 0;
    // The starting point for the comparison in runPass, so that only later changes of the device's
    // addresses count.
    m_savedEth0 = m_session.svr_eth0_ip_big;
    m_savedWlan0 = m_session.svr_wlan0_ip_big;
    return true;
}

void CProbeThd::run()
{
    while (!quitRequested()) {
        // A false result skips the pause, so the state left by a creation attempt is looked at
        // right away.
        if (runPass()) {
            // The pause in slices, so a stop is seen quickly.
            for (uint32_t waited = 0; waited < kPauseMs && !quitRequested(); waited += kSliceMs)
                platform::sleepMs(kSliceMs);
        }
    }
}

// One round of the loop: decides whether a check is due, and if so carries it out. Returns false
// only after tryCreateSession, true when the caller should pause first.
bool CProbeThd::runPass()
{
    bool needCheck = false;
    bool force = false;
    const uint32_t tick = platform::tickNow();
    // Setting both timers back by a full period makes them due on the first pass. Unsigned
    // arithmetic keeps this right near zero: at tick 300 timer 0 wraps around, yet tick - m_timer0
    // is still 1000.
    if (!m_timersArmed) {
        m_timersArmed = true;
        m_timer0 = tick - kTimer0Ms;
        m_timer1 = tick - kTimer1Ms;
    }
    if (tick - m_timer0 >= kTimer0Ms) {
        m_timer0 = tick;
        // curIdx grows with each attempt and may jump to kIntranetIdx, so it is cut to the last
        // entry before it indexes the table. The longest-running state thus keeps the last delay.
        if (curIdx > kDelays.size() - 1)
            curIdx = static_cast<uint32_t>(kDelays.size() - 1);
        if (static_cast<uint32_t>(platform::secondsNow() - m_lastAttempt) >= kDelays[curIdx])
            needCheck = true;
    }
    // Skipped when the delay table already asked for a check; timer 1 then stays due for a later
    // pass.
    if (!needCheck && tick - m_timer1 >= kTimer1Ms) {
        m_timer1 = tick;
        std::vector<uint32_t> addresses;
        if (m_session.svr_eth0_ip_big != m_savedEth0 || m_session.svr_wlan0_ip_big != m_savedWlan0) {
            // A changed address makes old measurements worthless: force gets past the intranet
            // interval and the retry guard, and index 0 restarts the delays.
            needCheck = force = true;
            curIdx = 0;
            logConsole("pSession->svr_eth0_ip_big != svr_eth0_ip_big || pSession->svr_wlan0_ip_big != "
                       "svr_wlan0_ip_big. curIdx=0\n");
        } else if (getLocalIpList(addresses) && addresses != _localIpVec) {
            // The lists are compared in order, so the same addresses in another order also count
            // as a change.
            needCheck = force = true;
            curIdx = 0;
            logConsole(addresses.size() != _localIpVec.size() ? "localIpVec1.size() != _localIpVec.size(). curIdx=0\n"
                                                              : "_localIpVec[i] != localIpVec1[i] . curIdx=0\n");
            _localIpVec = addresses;
        }
    }
    if (!needCheck)
        return true;

    logConsole("needCheck. pSession->m_status=%d vtun_type_score=%d.....\n", m_session.m_status.load(),
               m_session.vtun_type_score.load());
    // Saved only when a check goes ahead, so a change is taken as handled by the check that
    // follows.
    m_savedEth0 = m_session.svr_eth0_ip_big;
    m_savedWlan0 = m_session.svr_wlan0_ip_big;
    // Gives the local comparison a filled list to start from, or the first real list would look
    // like a change.
    if (_localIpVec.empty())
        getLocalIpList(_localIpVec);
    // Must come before the branches below, since the first of them depends on its result.
    checkIntranet(force);

    // Read once, so that the status tests below judge the same value even if another thread
    // changes it meanwhile.
    const int32_t status = m_session.m_status;
    // With the device on the LAN no tunnel session is attempted. In the tear-down branch nothing
    // is touched, not even m_lastAttempt, so the check comes due again with the next timer 0.
    if (m_session.isIntraNet) {
        curIdx = kIntranetIdx;
        m_lastAttempt = platform::secondsNow();
    } else if (status == CBaseSession::TearDown) {
    } else if (status == CBaseSession::RouteUp && m_session.vtun_type_score == CSessionCnt::ScoreIntranet) {
        ++curIdx;
        m_lastAttempt = platform::secondsNow();
    } else if (status == CBaseSession::NoRoute) {
        logConsole("createSession called. curIdx=%d \n", curIdx.load());
        tryCreateSession();
        ++curIdx;
        // Taken after the attempt, so the next delay counts from its end and not from its
        // beginning.
        m_lastAttempt = platform::secondsNow();
        return false;
    } else {
        // Measures what a new session would get while the present route stays installed.
        const int32_t score = retryCreateSession(force);
        logConsole("m_status==5 cur_vtun_type_score=%d pSession->vtun_type_score=%d.....\n", score,
                   m_session.vtun_type_score.load());
        // Only a strictly higher score is worth giving up the running session; an equal one keeps
        // it. m_lastAttempt is left alone here, so the delay at index 1 counts from the earlier
        // attempt.
        if (m_session.vtun_type_score < score) {
            m_session.m_status = CBaseSession::TearDown;
            curIdx = 1;
        } else {
            ++curIdx;
            m_lastAttempt = platform::secondsNow();
        }
    }
    return true;
}

// Asks the device for its serial at its wired address, then at its wireless one. When neither
// answers, the flag, address and time from an earlier success stay as they are.
void CProbeThd::checkIntranet(bool force)
{
    const int64_t now = platform::secondsNow();
    // A device already found on the LAN is asked again after 60 seconds at the earliest, unless an
    // address changed.
    if (!force && m_session.isIntraNet && static_cast<uint32_t>(now - m_lastIntranetCheck) < kIntranetRecheckSeconds)
        return;
    std::string answered = m_session.deviceEth0();
    if (!fetchNasSN(answered)) {
        answered = m_session.deviceWlan0();
        if (!fetchNasSN(answered))
            return;
    }
    // Stored before the flag is raised, so that the flag does not announce an address that is not
    // there yet.
    m_session.setIntranetAddress(answered);
    m_session.isIntraNet = 1;
    m_session.intranetTime = now;
    m_lastIntranetCheck = now;
}

bool CProbeThd::fetchNasSN(const std::string &address)
{
    if (address.size() < 8 || !isPlainHost(address))
        return false;
    auto buffer = std::make_unique<char[]>(kNasSnBufferSize);
    HttpHead head;
    if (!httpGet("http://" + address + "/hollvue/misc/getNasSN", buffer.get(), kNasSnBufferSize, head,
                 kNasSnConnectMs, kHttpReadTimeoutMs, &m_session.quit))
        return false;
    const std::string body = trimString(std::string(buffer.get() + head.headLength));
    // The serial must match, as the same private address may belong to some other device on the
    // network the client is in now.
    return body == m_session.nas_sn;
}

// Waits in slices of 20 ms, so a 2000 ms timeout is up to 100 waits and a stop is noticed between
// two of them. Returns the datagram's length, or -1 on quit, timeout or a failed receive; errno is
// set to EAGAIN here only for the timeout.
int32_t CProbeThd::receiveWithQuit(int socket, uint8_t *buffer, size_t capacity, sockaddr_in &from,
                                   uint32_t timeoutMs)
{
    for (uint32_t waited = 0; waited < timeoutMs; waited += kSliceMs) {
        if (quitRequested())
            return -1;
        if (platform::waitReadable(socket, kSliceMs))
            return static_cast<int32_t>(platform::receiveDatagram(socket, buffer, capacity, from));
    }
    errno = EAGAIN;
    return -1;
}

// Does the steps shared by a real attempt and a trial one. On success exchange holds the relay's
// address, the portal's reply and an open socket that the caller must close or pass on; on failure
// the socket field is not set. The quiet flag drops only the messages of the NAT query.
bool CProbeThd::runExchange(Exchange &exchange, bool quiet)
{
    const std::string portal = m_session.portalHost();
    const std::string relayHost = m_session.relayHost;
    const int32_t relayPort = m_session.relayPort;
    if (portal.empty() || relayHost.empty() || relayPort == 0 || !isPlainHost(portal))
        return false;
    std::string portalAddress;
    if (!resolve(relayHost, exchange.relayAddress) || !resolve(portal, portalAddress))
        return false;
    int32_t port = m_session.portalPort;
    // A portal that resolves to one of the configured addresses is reached on port 88 instead of
    // the session's port.
    for (const std::string &alternative : wireSettings().portalAltPortAddresses)
        if (portalAddress == alternative)
            port = 88;
    // Kept apart from the serial, so the console line further down can show the same address with
    // the serial masked.
    const std::string urlHead = "http://" + portal + ":" + std::to_string(port) + "/hollvue/network/createSession?nas=";
    const std::string url = urlHead + escapeUrlValue(m_session.nas_sn);

    // This one socket serves the NAT query, the pings and later the session. The public port
    // learned below belongs to its local port, so another socket would make it useless.
    CSockUdp udp;
    if (!udp.open(0, false))
        return false;
    const uint16_t localPort = udp.getLocalPort();
    // The tick doubles as the query's magic, which tells an answer to this query from a late one
    // to an earlier query.
    const uint32_t queryTick = platform::tickNow();
    uint8_t query[kNatQuerySize] = {};
    query[0] = wire::kRelayProtocolBit;
    frameHead(query, wire::kFrameNatQuery, 4, queryTick);
    if (!quiet)
        logConsole("uroute  %s:%d errno=%d %u\n", exchange.relayAddress.c_str(), relayPort, errno, platform::tickNow());
    // Sent three times because UDP may lose some. Surplus answers stay queued and are dropped by
    // the frame type checks of the later receive loops.
    for (int i = 0; i < 3; ++i)
        udp.sendTo(query, sizeof query, exchange.relayAddress, static_cast<uint16_t>(relayPort));

    uint8_t answer[256];
    sockaddr_in from{};
    uint32_t natAddress = 0;
    uint16_t natPort = 0;
    for (;;) {
        const int32_t length = receiveWithQuit(udp.socket(), answer, sizeof answer, from, kNatTimeoutMs);
        if (length < 0) {
            if (!quiet)
                logConsole("recvFrom rcvLen=%d errno=%d %u\n", length, errno, platform::tickNow());
            return false;
        }
        if (length >= kNatAnswerMin && answer[kHead + 1] == wire::kFrameNatAnswer
            && get32be(answer + kHead + 4) == queryTick) {
            // The address is copied as it stands, in network order. The port is put together from
            // two bytes: 0x1F and 0x90 give 8080.
            std::memcpy(&natAddress, answer + 33, 4);
            natPort = static_cast<uint16_t>((answer[37] << 8) | answer[38]);
            break;
        }
    }
    // The client's own public address and port stay off the console.
    logConsole("local:%d => ***:***\n", localPort);

    // A remainder of 0 to 24575 gives a start between 24576 and 49088, and clearing the low six
    // bits makes it a multiple of 64. A remainder of 5424 gives 30000, cut to 29952.
    m_session.startSeq = static_cast<uint16_t>(((nextRandom() % 24576) + 24576) & ~0x3Fu);

    Json::Value request(Json::objectValue);
    request["nat_ip"] = dotted(natAddress);
    request["nat_port"] = natPort;
    request["local_port"] = localPort;
    request["nas_sn"] = m_session.nas_sn;
    request["connWinSize"] = m_session.connWinSize;
    request["FECParas"] = m_session.FECParas;
    request["TunMagic"] = m_session.tunMagic;
    request["ConnNum"] = m_session.ConnNum;
    request["MinBitRate"] = static_cast<Json::Int64>(m_session.MinBitRate);
    request["MaxBitRate"] = static_cast<Json::Int64>(m_session.MaxBitRate);
    request["RecverBufSize"] = m_session.RecverBufSize;
    request["DATA_SIZE"] = m_session.DATA_SIZE;
    request["CrcCheck"] = m_session.CrcCheck;
    request["MaxGroupNullTick"] = m_session.MaxGroupNullTick;
    request["DataEncrypt"] = m_session.DataEncrypt;
    request["Term_ID"] = m_session.ownTerminal;
    request["StartSeq"] = m_session.startSeq;
    request["uroute"] = exchange.relayAddress + ":" + std::to_string(relayPort);
    Json::Value localAddresses(Json::arrayValue);
    std::vector<uint32_t> local;
    getLocalIpList(local);
    // getLocalIpList gives host order while dotted() expects network order, hence the swap.
    for (const uint32_t address : local)
        localAddresses.append(dotted(htonl(address)));
    request["localipL"] = localAddresses;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string encoded = encodeSessionText(Json::writeString(writer, request) + "\n");
    logConsole("%s\n", (urlHead + maskSerial(m_session.nas_sn)).c_str());

    auto reply = std::make_unique<char[]>(kReplyBufferSize);
    HttpHead head;
    // The length takes in the text's terminating zero, which is sent too.
    if (!httpPost(url, encoded.c_str(), static_cast<int32_t>(encoded.size() + 1), reply.get(), kReplyBufferSize, head,
                  kPortalConnectMs, kPortalReadMs, &m_session.quit)) {
        logConsole("CProbeThd::tryCreateSession httpost2: after err %s\n", reply.get());
        return false;
    }
    // The body starts behind the head in the same buffer and ends at its first zero byte. An empty
    // decoding counts as a failure, before the parser sees it.
    const std::string decoded = decodeSessionText(std::string(reply.get() + head.headLength));
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (decoded.empty()
        || !reader->parse(decoded.data(), decoded.data() + decoded.size(), &exchange.reply, &errors)
        || !exchange.reply.isObject()) {
        logConsole("CProbeThd::tryCreateSession msg json err\n");
        return false;
    }
    // The device's public and LAN addresses and both terminal numbers stay off the console.
    logConsole("%s\n", maskedJsonText(exchange.reply, {"nat_ip", "nat_port", "local_port", "localipL", "Term_ID", "nas_sn"})
                           .c_str());
    // Ownership moves out of udp, whose end must not close a socket still needed for the pings.
    // applyReply reads from exchange.socket, so this has to come first.
    exchange.socket = udp.release();
    platform::setReceiveTimeout(exchange.socket, kNatTimeoutMs);
    applyReply(exchange);
    return true;
}

// Copies what the portal said about the device into the session. Needs exchange.reply to be an
// object and exchange.socket to be open.
void CProbeThd::applyReply(Exchange &exchange)
{
    const Json::Value &reply = exchange.reply;
    const std::string deviceRelay = reply["uroute"].isString() ? reply["uroute"].asString() : std::string();
    std::vector<std::string> pieces;
    splitString(deviceRelay, ":", pieces);
    // Anything but one host and one port leaves the former destination in place.
    if (pieces.size() == 2) {
        m_session.destinationHost = pieces[0];
        m_session.destinationPort = std::atoi(pieces[1].c_str());
    }
    drainLocalProbe(exchange);
    const std::string portal = jsonText(reply, "portal_domain");
    // An empty name fails isPlainHost, so a reply without a portal keeps the present one. A new
    // name is used from the next exchange on.
    if (portal != m_session.portalHost() && isPlainHost(portal)) {
        m_session.setPortalHost(portal);
        if (CDnsCache *cache = CDnsCache::instance())
            cache->addPendingName(portal);
    }
    m_session.peerTerminal = static_cast<uint16_t>(jsonInt(reply, "Term_ID"));
    std::string eth0;
    std::string wlan0;
    // All ones stand for no address; an interface that the reply does not list keeps this value.
    uint32_t eth0Big = 0xFFFFFFFFu;
    uint32_t wlan0Big = 0xFFFFFFFFu;
    const Json::Value &addresses = reply["localipL"];
    const Json::Value &devices = reply["localdevL"];
    // The two lists run in parallel: the name at index i belongs to the address at index i. Every
    // name other than "wlan0" fills the wired slot, and of several such the last one stays.
    if (devices.isArray()) {
        for (Json::ArrayIndex i = 0; i < devices.size(); ++i) {
            const std::string address = addresses.isArray() && i < addresses.size() && addresses[i].isString()
                                            ? addresses[i].asString()
                                            : std::string();
            const std::string name = devices[i].isString() ? devices[i].asString() : std::string();
            const uint32_t big = address.empty() ? 0xFFFFFFFFu : platform::parseDottedAddress(address.c_str());
            if (name == "wlan0") {
                wlan0 = address;
                wlan0Big = big;
            } else {
                eth0 = address;
                eth0Big = big;
            }
        }
    }
    m_session.setDeviceAddresses(eth0, wlan0);
    // runPass compares these two with its saved copies, so a reply with other addresses can force
    // a fresh check.
    m_session.svr_eth0_ip_big = eth0Big;
    m_session.svr_wlan0_ip_big = wlan0Big;
}

// Looks through the datagrams already queued on the socket for a probe the device sent directly
// over the LAN. It does not wait: non-blocking mode ends the loop once the queue is empty, and
// blocking mode is restored afterwards for the receives that follow.
void CProbeThd::drainLocalProbe(Exchange &exchange)
{
    platform::setNonBlocking(exchange.socket, true);
    std::vector<uint8_t> datagram(8000);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (;;) {
        sockaddr_in from{};
        const ssize_t length = platform::receiveDatagram(exchange.socket, datagram.data(), datagram.size(), from);
        if (length <= 0)
            break;
        // The length test comes first, since the fields behind it are read from the first 33
        // bytes.
        if (length < 33 || static_cast<size_t>(length) > datagram.size() || datagram[kHead] != wire::kFrameMark
            || datagram[kHead + 1] != wire::kFramePing || get32be(datagram.data() + kHead + 4) != m_session.tunMagic)
            continue;
        Json::Value message;
        std::string errors;
        const char *text = reinterpret_cast<const char *>(datagram.data() + 33);
        // The text has no terminating zero, so its end is given by length; a datagram of exactly
        // 33 bytes has an empty text and fails to parse.
        if (!reader->parse(text, text + (length - 33), &message, &errors)) {
            logConsole("CProbeThd::tryCreateSession SessionProbeMsg json err\n");
            continue;
        }
        // The magic is no secret: the probe must also come from where the portal says the device is.
        if (message.isObject() && message["type"].isString() && message["type"].asString() == "LOCAL_PROBE"
            && listsLanAddress(exchange.reply, from.sin_addr.s_addr)) {
            exchange.localProbe = true;
            exchange.localProbeSource = from;
            break;
        }
    }
    platform::setNonBlocking(exchange.socket, false);
}

// Expects a zeroed buffer. A direct route needs just the type byte. A relayed one also names this
// side's relay at 7, the device's public address at 13 and port at 17, and the device's relay at
// 19, in network order.
void CProbeThd::relayHeadFor(uint8_t *head, const RouteCandidate &candidate, const Exchange &exchange) const
{
    head[0] = wire::kRelayTypeFromEndpoint;
    if (candidate.kind != wire::kRouteRelay)
        return;
    const uint32_t relay = platform::parseDottedAddress(exchange.relayAddress.c_str());
    const uint32_t farRelay = platform::parseDottedAddress(m_session.destinationHost.c_str());
    std::memcpy(head + 7, &relay, 4);
    std::memcpy(head + 13, &candidate.address, 4);
    std::memcpy(head + 17, &candidate.port, 2);
    std::memcpy(head + 19, &farRelay, 4);
}

// Relayed frames are sent to this side's own relay; the far relay and the device appear only in
// the relay head.
sockaddr_in CProbeThd::relayServer(const Exchange &exchange) const
{
    return platform::makeAddress(platform::parseDottedAddress(exchange.relayAddress.c_str()),
                                 htons(static_cast<uint16_t>(m_session.relayPort)));
}

// Measures the possible routes and returns them with at most one marked as chosen. The socket
// stays open and still belongs to the exchange.
std::vector<RouteCandidate> CProbeThd::probeRoutes(Exchange &exchange)
{
    std::vector<RouteCandidate> candidates;
    // A probe from the LAN already proves that the direct path works, so no pings are sent.
    // Because chooseRoute is not run here, the mark and the perfect figures are set by hand.
    if (exchange.localProbe) {
        RouteCandidate local;
        local.kind = wire::kRouteLocal;
        local.address = exchange.localProbeSource.sin_addr.s_addr;
        local.port = exchange.localProbeSource.sin_port;
        local.addressText = dotted(local.address);
        local.portNumber = ntohs(local.port);
        local.pongsReceived = kPings;
        local.sendTick = local.lastPongTick = platform::tickNow();
        local.delay = 0;
        local.loss = 0;
        local.chosen = 1;
        local.pongSource = exchange.localProbeSource;
        candidates.push_back(local);
        return candidates;
    }
    const std::string natIp = jsonText(exchange.reply, "nat_ip");
    const auto natPort = static_cast<uint16_t>(jsonInt(exchange.reply, "nat_port"));
    // Per candidate, where its pings went.
    std::vector<sockaddr_in> pinged;
    // Both candidates carry the same public address and port of the device. They differ in kind
    // and in where the pings are sent, so the kind travels in the ping to tell their pongs apart.
    for (const int32_t kind : {wire::kRouteNatDirect, wire::kRouteRelay}) {
        RouteCandidate candidate;
        candidate.kind = kind;
        candidate.address = platform::parseDottedAddress(natIp.c_str());
        candidate.port = htons(natPort);
        candidate.addressText = natIp;
        candidate.portNumber = natPort;
        candidate.sendTick = platform::tickNow();
        candidates.push_back(candidate);
        const sockaddr_in target =
            kind == wire::kRouteRelay ? relayServer(exchange) : platform::makeAddress(candidate.address, candidate.port);
        pinged.push_back(target);
        for (int index = 0; index < kPings; ++index) {
            uint8_t ping[kPingSize] = {};
            relayHeadFor(ping, candidate, exchange);
            frameHead(ping, wire::kFramePing, 12, m_session.tunMagic);
            // The pong must bring these fields back unchanged; the loop below uses them to find
            // the candidate and the ping it answers.
            ping[33] = static_cast<uint8_t>(index);
            ping[34] = static_cast<uint8_t>(kind);
            std::memcpy(ping + 35, &candidate.address, 4);
            std::memcpy(ping + 39, &candidate.port, 2);
            platform::sendDatagram(exchange.socket, ping, sizeof ping, target);
        }
    }

    const int64_t began = platform::secondsNow();
    // Per candidate, the ping indices answered so far.
    std::vector<uint32_t> answered(candidates.size(), 0);
    uint8_t pong[1000];
    // The limit is tested between receives, so the last wait may run past it.
    while (platform::secondsNow() - began <= kPongWaitSeconds && !quitRequested()) {
        sockaddr_in from{};
        const int32_t length = receiveWithQuit(exchange.socket, pong, sizeof pong, from, kNatTimeoutMs);
        logConsole("udp rcved need E_SESSION_PONG len=%d errno=%d\n", length, errno);
        if (length < 0)
            break;
        // A length of at least 41 is checked first, as the fields up to byte 40 are read
        // afterwards.
        if (length < kPingSize || pong[kHead] != wire::kFrameMark || pong[kHead + 1] != wire::kFramePong
            || get32be(pong + kHead + 4) != m_session.tunMagic)
            continue;
        bool complete = false;
        for (size_t c = 0; c < candidates.size(); ++c) {
            RouteCandidate &candidate = candidates[c];
            if (pong[34] != candidate.kind || std::memcmp(pong + 35, &candidate.address, 4) != 0
                || std::memcmp(pong + 39, &candidate.port, 2) != 0)
                continue;
            // A pong counts only from where the candidate's pings went: the NAT
            // address and port that the portal gave, or the relay server.
            if (from.sin_addr.s_addr != pinged[c].sin_addr.s_addr || from.sin_port != pinged[c].sin_port)
                break;
            // Each ping is answered once: copies of one pong would hide the loss of the others.
            const uint8_t index = pong[33];
            // The range test comes before the shift and keeps it within kPings, which must not
            // exceed the mask's 32 bits. Index 3 uses the mask 8; a second pong with that bit set
            // is dropped.
            if (index >= kPings || (answered[c] & (1u << index)) != 0)
                break;
            answered[c] |= 1u << index;
            ++candidate.pongsReceived;
            candidate.pongSource = from;
            candidate.lastPongTick = platform::tickNow();
            logConsole("udp rcved E_SESSION_PONG. diff=%d ***:*** type:%d\n",
                       static_cast<int>(platform::secondsNow() - began), candidate.kind);
            // One fully answered route ends the wait. The other is then judged by the pongs it has
            // so far, and its outstanding ones count as lost.
            complete = candidate.pongsReceived >= candidate.pingsSent;
            break;
        }
        if (complete)
            break;
    }
    chooseRoute(candidates);
    return candidates;
}

// Tells the device which route was taken. Three copies are sent because no confirmation is
// awaited. On a direct route they go where the pong came from.
void CProbeThd::sendRouteChosen(const RouteCandidate &chosen, const Exchange &exchange)
{
    uint8_t frame[kRouteChosenSize] = {};
    relayHeadFor(frame, chosen, exchange);
    frameHead(frame, wire::kFrameRouteChosen, 5, m_session.tunMagic);
    frame[33] = static_cast<uint8_t>(chosen.kind);
    const sockaddr_in target = chosen.kind == wire::kRouteRelay ? relayServer(exchange) : chosen.pongSource;
    for (int i = 0; i < 3; ++i)
        platform::sendDatagram(exchange.socket, frame, sizeof frame, target);
}

// A real attempt: exchange, probing, notice to the device, then installation. Up to the
// installation the socket is closed on every early return; after it, the session has it.
void CProbeThd::tryCreateSession()
{
    ++attempts;
    Exchange exchange;
    if (!runExchange(exchange, false)) {
        if (exchange.socket >= 0)
            platform::closeSocket(exchange.socket);
        return;
    }
    std::vector<RouteCandidate> candidates = probeRoutes(exchange);
    const auto chosen = std::find_if(candidates.begin(), candidates.end(), [](const RouteCandidate &c) { return c.chosen; });
    // No candidate is marked when not a single pong was accepted.
    if (chosen == candidates.end() || quitRequested()) {
        platform::closeSocket(exchange.socket);
        return;
    }
    // Goes out before the session takes over the socket.
    sendRouteChosen(*chosen, exchange);
    chosen->socket = exchange.socket;
    m_session.installUdpRoute(*chosen, routeScore(chosen->kind));
    // Starts the 30 seconds in which retryCreateSession declines an unforced trial.
    m_lastSessionTime = platform::secondsNow();
}

// A trial run: returns the score a new session would get, without installing anything, and closes
// its own socket. It returns 0 when the guard holds or nothing was chosen. The exchange still
// writes startSeq, the portal and the device's addresses into the session, as in a real attempt.
int32_t CProbeThd::retryCreateSession(bool force)
{
    if (!force && m_lastSessionTime != 0
        && static_cast<uint32_t>(platform::secondsNow() - m_lastSessionTime) < kRetryGuardSeconds)
        return 0;
    ++attempts;
    Exchange exchange;
    int32_t score = 0;
    if (runExchange(exchange, true)) {
        std::vector<RouteCandidate> candidates = probeRoutes(exchange);
        for (const RouteCandidate &candidate : candidates)
            if (candidate.chosen)
                score = routeScore(candidate.kind);
    }
    if (exchange.socket >= 0)
        platform::closeSocket(exchange.socket);
    return score;
}

} // namespace farlink

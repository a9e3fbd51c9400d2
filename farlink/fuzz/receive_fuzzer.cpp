// libFuzzer target over the tunnel's receive path: each input is a run of
// datagrams fed to a session with its route up, through the relay head, the
// frame tests, the receiver (data, parity, status frames) and the sender's
// acknowledgement handling, with timer passes in between.
//
// Input: byte 0 bit 0 turns CrcCheck on; then records of a 16-bit
// big-endian length, one byte of milliseconds to let pass, and the datagram.
#include "farlink/config/global_info.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/session_base.h"
#include "farlink/transport/transport_loop.h"
#include "farlink/transport/tunnel_channel.h"

#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

using namespace farlink;

namespace {

constexpr uint16_t kMagic = 0x1234;
constexpr uint16_t kOwnTerminal = 100;
constexpr uint16_t kPeerTerminal = 9;
constexpr uint16_t kStartSeq = 24576;

class FuzzClock final : public platform::Clock
{
public:
    uint32_t tickMs() override { return tick; }
    int64_t secondsNow() override { return 1700000000 + tick / 1000; }
    uint32_t tick = 0xFFFFF000u; // close to the wrap
};

class InputSocket final : public platform::DatagramSocket
{
public:
    ssize_t sendTo(const void *, size_t length, const sockaddr_in &) override { return static_cast<ssize_t>(length); }
    ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) override
    {
        if (inbox.empty())
            return -1;
        const std::vector<uint8_t> &d = inbox.front();
        if (!d.empty())
            std::memcpy(buffer, d.data(), std::min(capacity, d.size()));
        const auto length = static_cast<ssize_t>(d.size());
        inbox.pop_front();
        from = platform::makeAddress(htonl(0x7F000002), htons(40001));
        return length;
    }
    std::deque<std::vector<uint8_t>> inbox;
};

class DiscardingChannel final : public TunnelChannel
{
public:
    using TunnelChannel::TunnelChannel;
    void tcpSend(TunPacket *chunk) override { chunk->writtenBytes = static_cast<uint32_t>(chunk->payloadLength); }
};

class FuzzSession final : public CBaseSession
{
public:
    void run() override {}
    ~FuzzSession() override { releaseTransport(); }
};

CGlobalInfoCnt &globalInfo()
{
    static CGlobalInfoCnt *global = [] {
        auto *g = new CGlobalInfoCnt;
        loadConfig(*g, "/nonexistent/fuzz.ini");
        // A smaller receive ring keeps each run short; the window logic is the same.
        g->RecverBufSize = 1024;
        return g;
    }();
    return *global;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzClock clock;
    platform::setClock(&clock);
    CGlobalInfoCnt &global = globalInfo();
    global.CrcCheck = data[0] & 1;
    {
        InputSocket socket;
        FuzzSession session;
        session.initCongestion(&global);
        session.createChannelTable();
        session.tunMagic = kMagic;
        session.ownTerminal = kOwnTerminal;
        session.peerTerminal = kPeerTerminal;
        session.startSeq = kStartSeq;
        RouteCandidate route;
        route.kind = wire::kRouteNatDirect;
        route.datagramSocket = &socket;
        session.installRoute(route);
        TransportLoop loop(session);

        // Something in flight, so acknowledgements have packets to act on.
        DiscardingChannel channel(session);
        channel.allockVcp();
        channel.localState = TunnelChannel::Up;
        channel.sendOpenChunk("tcp://127.0.0.1:80");
        std::vector<uint8_t> bytes(4000, 0x42);
        channel.sendStreamData(bytes.data(), static_cast<int32_t>(bytes.size()));
        loop.flush(clock.tick);

        size_t at = 1;
        while (at + 3 <= size) {
            const size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
            const uint8_t pause = data[at + 2];
            at += 3;
            const size_t take = std::min(length, size - at);
            socket.inbox.emplace_back(data + at, data + at + take);
            at += take;
            clock.tick += pause;
            loop.beginPass();
            loop.runTransportTimers(clock.tick);
            loop.receiveBurst(clock.tick);
            session.locallyClosed().clear();
            session.peerClosed().clear();
            loop.flush(clock.tick);
        }
    }
    platform::setClock(nullptr);
    return 0;
}

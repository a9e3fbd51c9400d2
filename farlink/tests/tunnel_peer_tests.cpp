// Who the tunnel takes for its peer, end to end over real loopback sockets:
// a forger elsewhere on loopback knows what the path shows of a session (its
// magic, terminal numbers, addresses and the sequence numbers going by) and
// speaks to the client while a download runs. The download must come through
// byte for byte, and none of the client's datagrams may go to the forger.
#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"
#include "farlink/service/tun_service.h"
#include "farlink/session/probe_thread.h"
#include "farlink/transport/byte_order.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/sender.h"
#include "farlink/transport/stall_watch.h"
#include "farlink/transport/tun_packet.h"
#include "testing/tunnel/frame_forger.h"
#include "testing/tunnel/loopback_http.h"
#include "testing/tunnel/stepping_clock.h"
#include "testing/tunnel/tunnel_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <json/json.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace tunnel_testing;
namespace wire = farlink::wire;

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kDownloadBytes = 4 << 20;
constexpr size_t kRelayHead = wire::kRelayHeadSize;

// What the path shows of the session the request makes, for a forger on an address of its own.
ForgedSession pathView(const TunnelRig &rig, const Json::Value &request)
{
    ForgedSession session = rig.pathView(request);
    session.address = uniqueLoopback();
    return session;
}

// A forger made when the portal takes the first session request, before the
// route exists; what it does then runs in the portal's answer or, for what
// must come later, on a thread of its own until the forger goes. Declared
// before the rig, so that it outlives the portal that calls it.
class ForgerAtRequest
{
public:
    using Act = std::function<void(FrameForger &forger, const ForgedSession &session, const std::atomic<bool> &stop)>;

    // `onDeviceAddress`: the forger's socket is on the device's address, on a port of its own.
    ForgerAtRequest(Act act, bool onOwnThread, bool onDeviceAddress = false)
        : m_act(std::move(act))
        , m_onOwnThread(onOwnThread)
        , m_onDeviceAddress(onDeviceAddress)
    {
    }
    ~ForgerAtRequest()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    void attach(TunnelRig &rig)
    {
        rig.onSessionRequest = [this, &rig](const Json::Value &request) {
            std::lock_guard lock(m_lock);
            if (m_forger)
                return;
            m_session = pathView(rig, request);
            if (m_onDeviceAddress) {
                char host[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &m_session.device.sin_addr, host, sizeof host);
                m_session.address = host;
            }
            m_forger = std::make_unique<FrameForger>(m_session);
            if (!m_forger->open())
                return;
            if (m_onOwnThread)
                m_thread = std::thread([this] { m_act(*m_forger, m_session, m_stop); });
            else
                m_act(*m_forger, m_session, m_stop);
        };
    }

    // Runs `act` on the forger, once the request has made it.
    void actNow(const std::function<void(FrameForger &forger, const ForgedSession &session)> &act)
    {
        std::lock_guard lock(m_lock);
        if (m_forger)
            act(*m_forger, m_session);
    }

    // Datagrams that came to the forger; -1 when there was no request.
    int64_t received()
    {
        std::lock_guard lock(m_lock);
        return m_forger ? static_cast<int64_t>(m_forger->received()) : -1;
    }

private:
    Act m_act;
    bool m_onOwnThread;
    bool m_onDeviceAddress;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    ForgedSession m_session;
    std::unique_ptr<FrameForger> m_forger;
    std::thread m_thread;
};

// The drain of the session socket takes this as the device's announcement.
std::vector<uint8_t> localProbe(uint16_t magic)
{
    const std::string message = R"({"type":"LOCAL_PROBE"})";
    std::vector<uint8_t> datagram(kRelayHead + 8, 0);
    datagram[0] = wire::kRelayTypeFromEndpoint;
    farlink::writeFrameHead(datagram.data() + kRelayHead, wire::kFramePing, static_cast<uint16_t>(message.size() + 4));
    farlink::putBe32(datagram.data() + kRelayHead + 4, magic);
    datagram.insert(datagram.end(), message.begin(), message.end());
    return datagram;
}

// A pong for the candidate of `kind` (NAT-direct or relay): both name the
// device's address as the portal gave it.
std::vector<uint8_t> pongFor(int32_t kind, uint16_t magic, const sockaddr_in &device, uint8_t index)
{
    std::vector<uint8_t> datagram(kRelayHead + 16, 0);
    datagram[0] = wire::kRelayTypeFromEndpoint;
    farlink::writeFrameHead(datagram.data() + kRelayHead, wire::kFramePong, 12);
    farlink::putBe32(datagram.data() + kRelayHead + 4, magic);
    datagram[33] = index;
    datagram[34] = static_cast<uint8_t>(kind);
    std::memcpy(datagram.data() + 35, &device.sin_addr.s_addr, 4);
    std::memcpy(datagram.data() + 39, &device.sin_port, 2);
    return datagram;
}

// The service started, its route set up through the relay; its web port, or 0.
int32_t startOnTheRelay(TunnelRig &rig)
{
    if (!rig.ready())
        return 0;
    const int32_t port = rig.start();
    return port > 0 && rig.waitForRoute(3) ? port : 0;
}

// A data packet of the device's as the relay forwards it (its terminal, `device`, in network order).
bool isDeviceDataPacket(const uint8_t *datagram, size_t length, uint16_t device)
{
    return length > kRelayHead + wire::kDataHeadSize && datagram[kRelayHead] != wire::kFrameMark
           && std::memcmp(datagram + 11, &device, 2) == 0;
}

// A filler packet numbered `seq` of the run (first, count), in the heads of
// `datagram`, a data packet of the device's seen on the path: as the device
// would send it.
std::vector<uint8_t> fillerLike(const uint8_t *datagram, uint32_t seq, uint32_t first, uint32_t count)
{
    farlink::TunPacket filler{};
    farlink::writeFillerFrame(filler, first, count);
    std::vector<uint8_t> copy(datagram, datagram + kRelayHead + wire::kDataHeadSize);
    farlink::putBe32(copy.data() + kRelayHead, seq);
    copy[kRelayHead + 4] = wire::kKindData;
    const uint16_t crc = farlink::compute_crc(filler.payload, static_cast<uint16_t>(filler.payloadLength));
    std::memcpy(copy.data() + kRelayHead + 5, &crc, 2);
    copy.insert(copy.end(), filler.payload, filler.payload + filler.payloadLength);
    return copy;
}

void expectDownloadWhole(int32_t port, const char *name)
{
    const Fetched file = fetch(port, "/file?size=" + std::to_string(kDownloadBytes), true);
    EXPECT_EQ(file.bodyBytes, kDownloadBytes) << name;
    EXPECT_TRUE(file.identical) << name;
}

uint64_t addressKey(const uint8_t *field)
{
    uint64_t key = 0;
    std::memcpy(&key, field, 6);
    return key;
}

uint64_t addressKey(const sockaddr_in &address)
{
    uint8_t field[6];
    std::memcpy(field, &address.sin_addr.s_addr, 4);
    std::memcpy(field + 4, &address.sin_port, 2);
    return addressKey(field);
}

// The relay's view of a session as its tap: it counts the device's data
// packets and the client's status frames going by, notes where the
// device's datagrams come from and where the client's go, and holds the
// device's datagrams for the client back while asked to.
class PathWatch
{
public:
    PathWatch(TunnelRig &rig, uint16_t clientTerminal, FrameForger *forger)
        : m_rig(rig)
        , m_device(htons(rig.device->terminal()))
        , m_client(htons(clientTerminal))
    {
        rig.relay.setTap([this, forger](const uint8_t *datagram, size_t length) {
            if (forger)
                forger->observe(datagram, length);
            return take(datagram, length);
        });
    }
    ~PathWatch() { m_rig.relay.setTap(nullptr); }
    PathWatch(const PathWatch &) = delete;
    PathWatch &operator=(const PathWatch &) = delete;

    void hold(bool on)
    {
        std::lock_guard guard(m_lock);
        m_holding = on;
    }
    bool awaitDeviceDataPackets(uint64_t count)
    {
        return await([&] { return m_deviceData >= count; });
    }
    // Two status frames of the client's from now on: it has been through its
    // receive step at least once since.
    bool awaitClientPass()
    {
        uint64_t target;
        {
            std::lock_guard guard(m_lock);
            target = m_clientStatusFrames + 2;
        }
        return await([&] { return m_clientStatusFrames >= target; });
    }
    bool awaitDeviceDatagramFrom(const sockaddr_in &source)
    {
        return await([&] { return m_deviceSources.count(addressKey(source)) > 0; });
    }
    bool awaitClientDatagramTo(const sockaddr_in &destination)
    {
        return await([&] { return m_clientDestinations.count(addressKey(destination)) > 0; });
    }
    // The client's datagrams to anyone but `destination`.
    uint64_t clientDatagramsNotTo(const sockaddr_in &destination)
    {
        std::lock_guard guard(m_lock);
        uint64_t count = 0;
        for (const auto &[key, datagrams] : m_clientDestinations)
            count += key == addressKey(destination) ? 0 : datagrams;
        return count;
    }

private:
    bool take(const uint8_t *datagram, size_t length)
    {
        std::lock_guard guard(m_lock);
        bool forward = true;
        if (std::memcmp(datagram + 11, &m_device, 2) == 0) {
            m_deviceSources.insert(addressKey(datagram + 1));
            m_deviceData += isDeviceDataPacket(datagram, length, m_device) ? 1 : 0;
            forward = !m_holding;
        } else if (std::memcmp(datagram + 11, &m_client, 2) == 0) {
            ++m_clientDestinations[addressKey(datagram + 13)];
            m_clientStatusFrames += length > kRelayHead + 1 && datagram[kRelayHead] == wire::kFrameMark
                                            && datagram[kRelayHead + 1] == wire::kFrameStatus
                                        ? 1
                                        : 0;
        }
        m_changed.notify_all();
        return forward;
    }
    bool await(const std::function<bool()> &condition)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10), condition);
    }

    TunnelRig &m_rig;
    const uint16_t m_device;
    const uint16_t m_client;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_holding = false;
    uint64_t m_deviceData = 0;
    uint64_t m_clientStatusFrames = 0;
    std::set<uint64_t> m_deviceSources;
    std::map<uint64_t, uint64_t> m_clientDestinations;
};

} // namespace

TEST(TunnelPeer, AForgerThatSpeaksFirstOnAFreshRouteIsNotTakenForThePeer)
{
    // The forger's frames are waiting before the route is up, and keep coming.
    ForgerAtRequest forger([](FrameForger &f, const ForgedSession &, const std::atomic<bool> &) { f.start(); }, false);
    RigOptions options;
    // NAT-direct: the client sends straight to whatever it takes for its peer.
    options.answerDirect = true;
    TunnelRig rig(options);
    ASSERT_TRUE(rig.ready());
    forger.attach(rig);
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(2));
    expectDownloadWhole(port, "fresh route");
    EXPECT_EQ(forger.received(), 0);
}

TEST(TunnelPeer, LocalProbesAndPongsFromAForeignAddressChooseNoRoute)
{
    struct Case
    {
        const char *name;
        ForgerAtRequest::Act act;
        bool onOwnThread;
        // The relay loses the first attempt's pongs, so that forged ones are all the client gets then.
        bool relayLosesFirstPongs;
        bool onDeviceAddress = false;
        // The forger answers each relayed ping that it sees on the path, as it goes by.
        bool answersRelayedPings = false;
    };
    // A full set of pongs every millisecond while the client waits for them.
    const auto pongsOf = [](int32_t kind) -> ForgerAtRequest::Act {
        return [kind](FrameForger &f, const ForgedSession &s, const std::atomic<bool> &stop) {
            for (int round = 0; round < 1500 && !stop; ++round) {
                for (uint8_t index = 0; index < 10; ++index)
                    f.send(pongFor(kind, s.magic, s.device, index), s.client);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
    };
    const ForgerAtRequest::Act natDirectPongs = pongsOf(wire::kRouteNatDirect);
    const Case cases[] = {
        {"local probe",
         [](FrameForger &f, const ForgedSession &s, const std::atomic<bool> &) {
             // Already waiting when the client drains its socket after the portal's answer.
             for (int i = 0; i < 3; ++i)
                 f.send(localProbe(s.magic), s.client);
         },
         false, false},
        {"NAT-direct pongs", natDirectPongs, true, true},
        // Behind the device's public address, as another host behind its NAT would be.
        {"NAT-direct pongs from the device's address on another port", natDirectPongs, true, true, true},
        // Not from the relay server, where the relayed pings went.
        {"relay pongs", [](FrameForger &, const ForgedSession &, const std::atomic<bool> &) {}, false, true, false, true},
    };
    for (const Case &c : cases) {
        ForgerAtRequest forger(c.act, c.onOwnThread, c.onDeviceAddress);
        RigOptions options;
        // The device's LAN address as the portal lists it; the forger's is another.
        options.lanAddresses = {uniqueLoopback()};
        TunnelRig rig(options);
        ASSERT_TRUE(rig.ready());
        forger.attach(rig);
        std::atomic<int> pongsLost{0};
        // Session requests made when the first route choice went by; the
        // client asks again later of its own accord while a route is up.
        std::atomic<int> requestsAtFirstChoice{0};
        rig.relay.setTap([&](const uint8_t *datagram, size_t length) {
            const bool frame = length > kRelayHead + 1 && datagram[kRelayHead] == wire::kFrameMark;
            const bool pong = frame && datagram[kRelayHead + 1] == wire::kFramePong;
            if (frame && datagram[kRelayHead + 1] == wire::kFrameRouteChosen && requestsAtFirstChoice == 0)
                requestsAtFirstChoice = rig.portal.sessionRequests();
            if (c.answersRelayedPings && frame && datagram[kRelayHead + 1] == wire::kFramePing && length > 34
                && datagram[34] == wire::kRouteRelay) {
                forger.actNow([&](FrameForger &f, const ForgedSession &s) {
                    f.send(pongFor(wire::kRouteRelay, s.magic, s.device, datagram[33]), s.client);
                });
            }
            return !(c.relayLosesFirstPongs && pong && ++pongsLost <= farlink::CProbeThd::kPings);
        });
        const int32_t port = rig.start();
        ASSERT_GT(port, 0);
        // The device answers only through the relay.
        ASSERT_TRUE(rig.waitForRoute(3)) << c.name;
        rig.relay.setTap(nullptr);
        // No pong of the first attempt's counted: the route came from a later one.
        if (c.relayLosesFirstPongs) {
            EXPECT_GE(requestsAtFirstChoice, 2) << c.name;
        }
        EXPECT_EQ(serviceReport()["VTun"]["ConnType"].asString(), "URoute") << c.name;
        expectDownloadWhole(port, c.name);
        EXPECT_EQ(forger.received(), 0) << c.name;
    }
}

class ForgedFramesDuringADownload : public ::testing::TestWithParam<bool>
{
};

// Status frames, ACKs around the sequence numbers going by and data packets,
// to both ends, from the forger's own address or posing as forwarded by a
// relay with the other end's address in the head, while a few packets are
// lost: an ACK taken for the peer's would drop packets from the resend list
// that never arrived.
TEST_P(ForgedFramesDuringADownload, ChangeNothing)
{
    TunnelRig rig(RigOptions{});
    const int32_t port = startOnTheRelay(rig);
    ASSERT_GT(port, 0);
    LinkImpairment loss = FakeRelay::noImpairment();
    loss.randomLoss = 0.02;
    loss.seed = 11;
    rig.relay.setImpairment(loss);
    ForgedSession session = pathView(rig, rig.portal.lastRequest());
    session.posesAsRelayed = GetParam();
    FrameForger forger(session);
    rig.relay.setTap([&forger](const uint8_t *datagram, size_t length) {
        forger.observe(datagram, length);
        return true;
    });
    ASSERT_TRUE(forger.start());
    const auto started = Clock::now();
    expectDownloadWhole(port, GetParam() ? "posing as relayed" : "own address");
    const double seconds = secondsSince(started);
    forger.stop();
    rig.relay.setTap(nullptr);
    EXPECT_LT(seconds, farlink::StallWatch::kGapBoundMs / 1000.0);
    EXPECT_GT(forger.sent(), 0u);
    EXPECT_EQ(forger.received(), 0u);
    std::printf("forged %llu datagrams; download of %llu bytes took %.2f s\n",
                static_cast<unsigned long long>(forger.sent()), static_cast<unsigned long long>(kDownloadBytes),
                seconds);
}

INSTANTIATE_TEST_SUITE_P(Heads, ForgedFramesDuringADownload, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "PosingAsRelayed" : "FromTheirOwnAddress");
                         });

// The relay forwards the far-relay field of a head as its sender wrote it.
// A forger sends through the relay a datagram for the client whose head
// names the forger's host as the far relay, then, from that host on the
// relay's port, status frames, ACKs and data packets whose heads name the
// device as their source. The relay holds the device's datagrams for the
// client back meanwhile, so that none of them names the far relay again
// before the forged frames arrive.
TEST(TunnelPeer, AFarRelayThatAHeadNamesVouchesForNoOne)
{
    TunnelRig rig(RigOptions{});
    const int32_t port = startOnTheRelay(rig);
    ASSERT_GT(port, 0);
    ForgedSession session = pathView(rig, rig.portal.lastRequest());
    session.posesAsRelayed = true;
    session.port = rig.relay.port();
    FrameForger forger(session);
    ASSERT_TRUE(forger.open());
    const sockaddr_in relay = farlink::platform::makeAddress(
        farlink::platform::parseDottedAddress(rig.relay.address().c_str()), htons(rig.relay.port()));
    const sockaddr_in forgerAddress = forger.address();
    auto names = [](const uint8_t *field, const sockaddr_in &address) {
        return std::memcmp(field, &address.sin_addr.s_addr, 4) == 0 && std::memcmp(field + 4, &address.sin_port, 2) == 0;
    };
    std::mutex lock;
    std::condition_variable forwarded;
    bool holding = false;
    uint64_t toClient = 0;
    rig.relay.setTap([&](const uint8_t *datagram, size_t length) {
        forger.observe(datagram, length);
        if (!names(datagram + 13, session.client))
            return true;
        std::lock_guard guard(lock);
        if (names(datagram + 1, forgerAddress)) {
            holding = true;
            return true;
        }
        ++toClient;
        forwarded.notify_all();
        return !holding;
    });
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread planter([&] {
        constexpr uint64_t kDatagramsBetweenRounds = 200;
        uint64_t nextRound = kDatagramsBetweenRounds;
        while (!done) {
            {
                std::unique_lock guard(lock);
                if (!forwarded.wait_for(guard, std::chrono::milliseconds(100),
                                        [&] { return done || toClient >= nextRound; }) || done)
                    continue;
                nextRound = toClient + kDatagramsBetweenRounds;
            }
            forger.plantFarRelay(relay, session.client);
            // Once the relay has forwarded this one to the forger, it has forwarded the plant.
            forger.plantFarRelay(relay, forgerAddress);
            if (forger.awaitOwnForwarded(1000)) {
                for (int i = 0; i < 4; ++i)
                    forger.forgeToClient();
                ++rounds;
            }
            std::lock_guard guard(lock);
            holding = false;
        }
    });
    const auto started = Clock::now();
    expectDownloadWhole(port, "far relay named in a head");
    const double seconds = secondsSince(started);
    done = true;
    forwarded.notify_all();
    planter.join();
    rig.relay.setTap(nullptr);
    EXPECT_GE(rounds, 5);
    EXPECT_LT(seconds, farlink::StallWatch::kGapBoundMs / 1000.0);
    EXPECT_EQ(forger.received(), 0u);
    std::printf("%d plants with forged frames after them; download of %llu bytes took %.2f s\n", rounds.load(),
                static_cast<unsigned long long>(kDownloadBytes), seconds);
}

TEST(TunnelPeer, TwoForgedFillerFramesOnThePathCostNoMoreThanAResend)
{
    TunnelRig rig(RigOptions{});
    const int32_t port = startOnTheRelay(rig);
    ASSERT_GT(port, 0);
    // Someone on the path adds, after two of the device's data packets, a
    // filler a few numbers ahead that claims a run to the end of the window.
    const uint16_t device = htons(rig.device->terminal());
    std::atomic<int> seen{0};
    std::atomic<int> forged{0};
    rig.relay.setInjector([&](const uint8_t *datagram, size_t length) {
        std::vector<std::vector<uint8_t>> added;
        if (!isDeviceDataPacket(datagram, length, device) || (++seen != 300 && seen != 900))
            return added;
        const uint32_t seq = farlink::getBe32(datagram + kRelayHead) + 3;
        added.push_back(fillerLike(datagram, seq, seq, 1u << 20));
        ++forged;
        return added;
    });
    const auto started = Clock::now();
    const Fetched file = fetch(port, "/file?size=" + std::to_string(8 << 20), true);
    const double seconds = secondsSince(started);
    rig.relay.setInjector(nullptr);
    EXPECT_EQ(forged, 2);
    EXPECT_EQ(file.bodyBytes, 8u << 20);
    EXPECT_TRUE(file.identical);
    // Far below the stall bound that a lost window would have cost.
    EXPECT_LT(seconds, farlink::StallWatch::kGapBoundMs / 1000.0);
    std::printf("download with two forged fillers took %.2f s\n", seconds);
}

TEST(TunnelPeer, AFillerShapedLikeTheSendersOverAHoleLeavesTheHoleToBeResent)
{
    TunnelRig rig(RigOptions{});
    const int32_t port = startOnTheRelay(rig);
    ASSERT_GT(port, 0);
    // Twice in the download, two of the device's data packets in the middle
    // of a group are lost; after the next one, someone on the path adds two
    // copies of a filler under the first lost number that claims the rest of
    // the group, as the device's own filler run would.
    const uint16_t device = htons(rig.device->terminal());
    constexpr uint32_t kGroup = 16;
    std::mutex lock;
    int seen = 0;
    uint32_t hole = 0;
    std::vector<uint32_t> lost;
    int forged = 0;
    rig.relay.setTap([&](const uint8_t *datagram, size_t length) {
        if (!isDeviceDataPacket(datagram, length, device))
            return true;
        const uint32_t seq = farlink::getBe32(datagram + kRelayHead);
        std::lock_guard guard(lock);
        ++seen;
        if (hole == 0 && ((seen >= 300 && forged == 0) || (seen >= 900 && forged == 1)) && seq % kGroup >= 2
            && seq % kGroup <= kGroup - 4)
            hole = seq;
        // The first sending of each lost number only: its resends pass.
        const bool lose = hole != 0 && seq - hole < 2 && std::find(lost.begin(), lost.end(), seq) == lost.end();
        if (lose)
            lost.push_back(seq);
        return !lose;
    });
    rig.relay.setInjector([&](const uint8_t *datagram, size_t length) {
        std::vector<std::vector<uint8_t>> added;
        if (!isDeviceDataPacket(datagram, length, device))
            return added;
        std::lock_guard guard(lock);
        if (hole == 0 || farlink::getBe32(datagram + kRelayHead) != hole + 2)
            return added;
        added.assign(2, fillerLike(datagram, hole, hole, kGroup - hole % kGroup));
        ++forged;
        hole = 0;
        return added;
    });
    const auto started = Clock::now();
    expectDownloadWhole(port, "filler over a hole");
    const double seconds = secondsSince(started);
    rig.relay.setTap(nullptr);
    rig.relay.setInjector(nullptr);
    EXPECT_EQ(forged, 2);
    EXPECT_EQ(lost.size(), 4u);
    // Far below the stall bound that numbers acknowledged but never received would have cost.
    EXPECT_LT(seconds, farlink::StallWatch::kGapBoundMs / 1000.0);
    std::printf("download with two fillers over holes took %.2f s\n", seconds);
}

// A copy of the device's data packet `datagram` as it goes by, with its
// payload changed by `change` and its checksum made to match.
std::vector<uint8_t> changedCopy(const uint8_t *datagram, size_t length, const std::function<void(uint8_t *payload)> &change)
{
    std::vector<uint8_t> copy(datagram, datagram + length);
    uint8_t *payload = copy.data() + kRelayHead + wire::kDataHeadSize;
    change(payload);
    const auto crc = farlink::compute_crc(payload, static_cast<uint16_t>(copy.data() + copy.size() - payload));
    std::memcpy(copy.data() + kRelayHead + 5, &crc, 2);
    return copy;
}

TEST(TunnelPeer, AForgedCopyOfADataPacketEndsTheDownloadWholeOrCutShortAtOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(uint8_t *payload)> change;
        // The forged copy comes first, and the device's packet once an
        // acknowledgement of the client's has reported the forged one.
        bool forgedFirst;
    };
    const auto otherBytes = [](uint8_t *payload) { payload[100] ^= 0x10; };
    const auto anotherChunk = [](uint8_t *payload) {
        farlink::putBe16(payload + 6, static_cast<uint16_t>(farlink::getBe16(payload + 6) + 9));
    };
    const Case cases[] = {
        {"the same chunk with other bytes, forged first", otherBytes, true},
        {"the same chunk with other bytes, genuine first", otherBytes, false},
        {"another chunk, forged first", anotherChunk, true},
        {"another chunk, genuine first", anotherChunk, false},
    };
    constexpr int kForgedAt = 300;
    for (const Case &c : cases) {
        TunnelRig rig(RigOptions{});
        const int32_t port = startOnTheRelay(rig);
        ASSERT_GT(port, 0) << c.name;
        const uint16_t device = htons(rig.device->terminal());
        enum class Step { Counting, ForgedNext, AwaitingAck, GenuineNext, Done };
        std::mutex lock;
        Step step = Step::Counting;
        int seen = 0;
        std::vector<uint8_t> forged;
        std::vector<uint8_t> genuine;
        int added = 0;
        rig.relay.setTap([&](const uint8_t *datagram, size_t length) {
            std::lock_guard guard(lock);
            if (!isDeviceDataPacket(datagram, length, device)) {
                const bool clientsAck = length > kRelayHead + 1 && datagram[kRelayHead] == wire::kFrameMark
                                        && datagram[kRelayHead + 1] == wire::kFrameAck
                                        && std::memcmp(datagram + 11, &device, 2) != 0;
                if (step == Step::AwaitingAck && clientsAck)
                    step = Step::GenuineNext;
                return true;
            }
            if (step == Step::Counting && ++seen == kForgedAt) {
                forged = changedCopy(datagram, length, c.change);
                if (!c.forgedFirst)
                    return true;
                genuine.assign(datagram, datagram + length);
                step = Step::ForgedNext;
                return false;
            }
            // Until the acknowledgement, the device's packets are lost, so
            // that the client still holds the number when the genuine comes.
            return step != Step::AwaitingAck;
        });
        rig.relay.setInjector([&](const uint8_t *datagram, size_t length) {
            std::vector<std::vector<uint8_t>> extra;
            if (!isDeviceDataPacket(datagram, length, device))
                return extra;
            std::lock_guard guard(lock);
            if (step == Step::Counting && seen == kForgedAt) {
                extra.push_back(forged);
                step = Step::Done;
            } else if (step == Step::ForgedNext) {
                extra.push_back(forged);
                step = Step::AwaitingAck;
            } else if (step == Step::GenuineNext) {
                extra.push_back(genuine);
                step = Step::Done;
            }
            added += static_cast<int>(extra.size());
            return extra;
        });
        const auto started = Clock::now();
        const Fetched file = fetch(port, "/file?size=" + std::to_string(kDownloadBytes), true);
        const double seconds = secondsSince(started);
        rig.relay.setTap(nullptr);
        rig.relay.setInjector(nullptr);
        EXPECT_EQ(added, c.forgedFirst ? 2 : 1) << c.name;
        // Whole and right, or the stream fails at once and the download ends
        // cut short; never stalled, never whole with wrong bytes.
        EXPECT_TRUE(file.bodyBytes < kDownloadBytes || file.identical) << c.name;
        EXPECT_LT(seconds, farlink::StallWatch::kGapBoundMs / 1000.0) << c.name;
        std::printf("%s: %llu of %llu bytes in %.2f s, %s\n", c.name, static_cast<unsigned long long>(file.bodyBytes),
                    static_cast<unsigned long long>(kDownloadBytes), seconds,
                    file.identical ? "every byte right" : "a wrong byte");
    }
}

TEST(TunnelPeer, CopiesOfOnePongCountOnce)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    // On the path, the relay's pongs but the first are lost and the first comes ten times.
    rig.relay.setTap([](const uint8_t *datagram, size_t length) {
        const bool pong = length > kRelayHead + 8 && datagram[kRelayHead] == wire::kFrameMark
                          && datagram[kRelayHead + 1] == wire::kFramePong;
        return !pong || datagram[33] == 0;
    });
    rig.relay.setInjector([](const uint8_t *datagram, size_t length) {
        std::vector<std::vector<uint8_t>> added;
        if (length > kRelayHead + 8 && datagram[kRelayHead] == wire::kFrameMark
            && datagram[kRelayHead + 1] == wire::kFramePong && datagram[33] == 0)
            added.assign(farlink::CProbeThd::kPings - 1, std::vector<uint8_t>(datagram, datagram + length));
        return added;
    });
    ::testing::internal::CaptureStdout();
    ASSERT_GT(rig.start(), 0);
    const bool routeUp = rig.waitForRoute(3);
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    rig.relay.setTap(nullptr);
    rig.relay.setInjector(nullptr);
    ASSERT_TRUE(routeUp);
    // Every pong counted is shown; the relay route was taken with one of ten.
    size_t counted = 0;
    for (size_t at = console.find("E_SESSION_PONG. diff="); at != std::string::npos;
         at = console.find("E_SESSION_PONG. diff=", at + 1))
        ++counted;
    EXPECT_EQ(counted, 1u) << console;
}

// After a second of the device's silence (the relay holds its datagrams for
// the client back), one datagram forged from an address of its own, shaped
// like the device's: anyone on the path could send it at such a moment.
TEST(TunnelPeer, OneForgedDatagramAfterTheDevicesSilenceMovesNothing)
{
    const struct
    {
        const char *name;
        ForgedFrame kind;
    } cases[] = {{"ACK", ForgedFrame::Ack}, {"data packet", ForgedFrame::Data}, {"status frame", ForgedFrame::Status}};
    for (const auto &c : cases) {
        SteppingClock clock;
        TunnelRig rig(RigOptions{});
        const int32_t port = startOnTheRelay(rig);
        ASSERT_GT(port, 0);
        const ForgedSession session = pathView(rig, rig.portal.lastRequest());
        FrameForger forger(session);
        ASSERT_TRUE(forger.open());
        PathWatch path(rig, session.clientTerminal, &forger);
        std::atomic<bool> forged{false};
        std::thread silence([&] {
            if (!path.awaitDeviceDataPackets(300))
                return;
            path.hold(true);
            // What the device sent before has been read; then the silence lasts long enough.
            path.awaitClientPass();
            clock.step(farlink::CSenderMgr::kPeerMoveQuietMs);
            forger.forgeToClient(c.kind);
            forged = path.awaitClientPass();
            path.hold(false);
        });
        expectDownloadWhole(port, c.name);
        silence.join();
        EXPECT_TRUE(forged) << c.name;
        EXPECT_EQ(forger.received(), 0u) << c.name;
        EXPECT_EQ(path.clientDatagramsNotTo(session.device), 0u) << c.name;
        EXPECT_EQ(rig.device->routesBuilt(), 1u) << c.name;
    }
}

// The device's NAT gives it a new mapping in the middle of a download: its
// datagrams come from a new port, and what goes to the old one is lost. The
// client follows it there once the old address has been silent for a second.
TEST(TunnelPeer, TheClientFollowsTheDeviceToTheAddressOfANewMapping)
{
    SteppingClock clock;
    TunnelRig rig(RigOptions{});
    const int32_t port = startOnTheRelay(rig);
    ASSERT_GT(port, 0);
    const ForgedSession session = pathView(rig, rig.portal.lastRequest());
    PathWatch path(rig, session.clientTerminal, nullptr);
    std::atomic<bool> followed{false};
    std::thread rebinding([&] {
        if (!path.awaitDeviceDataPackets(300) || !rig.device->rebind(1000))
            return;
        const sockaddr_in mapped = rig.device->address();
        path.awaitDeviceDatagramFrom(mapped);
        path.awaitClientPass();
        clock.step(farlink::CSenderMgr::kPeerMoveQuietMs);
        followed = path.awaitClientDatagramTo(mapped);
    });
    const auto started = Clock::now();
    expectDownloadWhole(port, "new mapping");
    const double seconds = secondsSince(started);
    rebinding.join();
    EXPECT_TRUE(followed);
    EXPECT_EQ(rig.device->routesBuilt(), 1u);
    EXPECT_LT(seconds, farlink::StallWatch::kGapBoundMs / 1000.0);
    std::printf("download across a new mapping of the device took %.2f s\n", seconds);
}

#include "testing/tunnel/frame_forger.h"

#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/byte_order.h"
#include "farlink/transport/frames.h"
#include "testing/tunnel/impaired_udp.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace tunnel_testing {

using namespace farlink;

namespace {

constexpr int kForgedHead = wire::kRelayHeadSize;
// Datagrams of each kind per end and millisecond.
constexpr int kForgedPerMs = 2;

} // namespace

FrameForger::FrameForger(const ForgedSession &session)
    : m_session(session)
{
}

FrameForger::~FrameForger()
{
    stop();
}

void FrameForger::observe(const uint8_t *datagram, size_t length)
{
    // A data packet: no frame mark where the data head's sequence number begins.
    if (length > static_cast<size_t>(kForgedHead + wire::kDataHeadSize) && datagram[kForgedHead] != wire::kFrameMark)
        m_seqSeen = getBe32(datagram + kForgedHead);
}

bool FrameForger::open()
{
    if (m_fd < 0)
        m_fd = openUdpSocket(platform::parseDottedAddress(m_session.address.c_str()), 0);
    return m_fd >= 0;
}

bool FrameForger::start()
{
    if (!open())
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void FrameForger::send(const std::vector<uint8_t> &datagram, const sockaddr_in &to)
{
    platform::sendDatagram(m_fd, datagram.data(), datagram.size(), to);
    ++m_sent;
}

uint64_t FrameForger::received()
{
    uint8_t scratch[wire::kLargestDatagram + 64];
    sockaddr_in from{};
    while (m_fd >= 0 && platform::receiveDatagram(m_fd, scratch, sizeof scratch, from) > 0)
        ++m_received;
    return m_received;
}

sockaddr_in FrameForger::address() const
{
    return platform::makeAddress(platform::parseDottedAddress(m_session.address.c_str()),
                                 htons(platform::boundPort(m_fd)));
}

void FrameForger::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        platform::closeSocket(m_fd);
    m_fd = -1;
}

void FrameForger::run()
{
    while (!m_stop) {
        for (int i = 0; i < kForgedPerMs; ++i) {
            forgeTo(m_session.client, m_session.device, m_session.deviceTerminal, m_session.clientTerminal, m_seqSeen);
            forgeTo(m_session.device, m_session.client, m_session.clientTerminal, m_session.deviceTerminal, m_seqSeen);
        }
        received();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FrameForger::forgeTo(const sockaddr_in &victim, const sockaddr_in &posedAs, uint16_t fromTerminal,
                          uint16_t toTerminal, uint32_t seenSeq)
{
    auto next = [this] {
        m_random = m_random * 1103515245u + 12345u;
        return m_random >> 8;
    };
    std::vector<uint8_t> datagram(wire::kLargestDatagram, 0);
    uint8_t *head = datagram.data();
    head[0] = wire::kRelayTypeFromEndpoint;
    if (m_session.posesAsRelayed) {
        head[0] = wire::kRelayTypeForwarded;
        std::memcpy(head + 1, &posedAs.sin_addr.s_addr, 4);
        std::memcpy(head + 5, &posedAs.sin_port, 2);
    }
    const uint16_t from = htons(fromTerminal);
    const uint16_t to = htons(toTerminal);
    std::memcpy(head + 11, &from, 2);
    std::memcpy(head + 13, &victim.sin_addr.s_addr, 4);
    std::memcpy(head + 17, &victim.sin_port, 2);
    std::memcpy(head + 23, &to, 2);
    uint8_t *frame = head + kForgedHead;
    auto send = [&](int length) {
        platform::sendDatagram(m_fd, head, static_cast<size_t>(kForgedHead + length), victim);
        ++m_sent;
    };

    // A status frame: the peer confirms arbitrary chunk numbers on every channel and allows no rate.
    constexpr int kChannels = 16;
    const int statusLength = wire::kFrameHeadSize + wire::kStatusFixedLength + kChannels * wire::kStatusChannelSize;
    std::memset(frame, 0, static_cast<size_t>(statusLength));
    writeFrameHead(frame, wire::kFrameStatus, static_cast<uint16_t>(statusLength - wire::kFrameHeadSize));
    putBe32(frame + 5, next());
    putBe32(frame + 9, next());
    putBe32(frame + 13, next() % 5000);
    putBe16(frame + 25, static_cast<uint16_t>(next() % 10000));
    putBe16(frame + 29, m_session.magic);
    putBe16(frame + 31, 0);
    putBe16(frame + 33, kChannels);
    for (int c = 0; c < kChannels; ++c) {
        putBe16(frame + 35 + c * 4, static_cast<uint16_t>(c));
        putBe16(frame + 37 + c * 4, static_cast<uint16_t>(next()));
    }
    sealFrameChecksum(frame, true);
    send(statusLength);

    // An acknowledgement around the sequence numbers going by.
    AckFrame ack;
    ack.magic = m_session.magic;
    ack.nextExpected = seenSeq - 64 + next() % 128;
    ack.highest = ack.nextExpected + next() % 64;
    ack.first = ack.last = ack.nextExpected & ~7u;
    send(encodeAckFrame(frame, ack, true));

    // A data packet near those numbers: a data chunk of zeros on a low channel.
    TunPacket packet{};
    writeChunk(packet, wire::kChunkData, static_cast<uint16_t>(1 + next() % 4), static_cast<uint16_t>(next()),
               datagram.data() + 1000, 200);
    putBe32(frame, seenSeq - 32 + next() % 64);
    frame[4] = wire::kKindData;
    const uint16_t crc = compute_crc(packet.payload, static_cast<uint16_t>(packet.payloadLength));
    std::memcpy(frame + 5, &crc, 2);
    putBe16(frame + 7, m_session.magic);
    putBe16(frame + 9, static_cast<uint16_t>(next()));
    putBe16(frame + 11, static_cast<uint16_t>(next()));
    std::memcpy(frame + wire::kDataHeadSize, packet.payload, static_cast<size_t>(packet.payloadLength));
    send(wire::kDataHeadSize + packet.payloadLength);
}

} // namespace tunnel_testing

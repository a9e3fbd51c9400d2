#include "testing/tunnel/frame_forger.h"

#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/byte_order.h"
#include "farlink/transport/frames.h"
#include "testing/tunnel/impaired_udp.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <vector>

namespace tunnel_testing {

using namespace farlink;

namespace {

constexpr int kForgedHead = wire::kRelayHeadSize;
// Datagrams of each kind per end and millisecond.
constexpr int kForgedPerMs = 2;
constexpr ForgedFrame kEveryKind[] = {ForgedFrame::Status, ForgedFrame::Ack, ForgedFrame::Data};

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
    if (length <= static_cast<size_t>(kForgedHead + wire::kDataHeadSize) || datagram[kForgedHead] == wire::kFrameMark)
        return;
    m_seqSeen = getBe32(datagram + kForgedHead);
    const uint8_t *chunk = datagram + kForgedHead + wire::kDataHeadSize;
    if (length >= static_cast<size_t>(kForgedHead + wire::kDataHeadSize + 8) && chunk[0] == wire::kFrameMark
        && chunk[1] == wire::kChunkData)
        m_chunkSeen = getBe32(chunk + 4);
}

bool FrameForger::open()
{
    if (m_fd < 0)
        m_fd = openUdpSocket(platform::parseDottedAddress(m_session.address.c_str()), m_session.port);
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

void FrameForger::forgeToClient()
{
    for (const ForgedFrame kind : kEveryKind)
        forgeToClient(kind);
}

void FrameForger::forgeToClient(ForgedFrame kind)
{
    forgeTo(kind, m_session.client, m_session.device, m_session.deviceTerminal, m_session.clientTerminal, m_seqSeen);
}

void FrameForger::plantFarRelay(const sockaddr_in &relay, const sockaddr_in &to)
{
    std::vector<uint8_t> datagram(kForgedHead + wire::kFrameHeadSize, 0);
    uint8_t *head = datagram.data();
    head[0] = wire::kRelayTypeFromEndpoint;
    const sockaddr_in own = address();
    const uint16_t from = htons(m_session.deviceTerminal);
    const uint16_t toTerminal = htons(m_session.clientTerminal);
    std::memcpy(head + 7, &own.sin_addr.s_addr, 4);
    std::memcpy(head + 11, &from, 2);
    std::memcpy(head + 13, &to.sin_addr.s_addr, 4);
    std::memcpy(head + 17, &to.sin_port, 2);
    std::memcpy(head + 23, &toTerminal, 2);
    send(datagram, relay);
}

bool FrameForger::awaitOwnForwarded(int timeoutMs)
{
    const sockaddr_in own = address();
    uint8_t scratch[wire::kLargestDatagram + 64];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd polled{m_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&polled, 1, static_cast<int>(left.count())) <= 0)
            return false;
        sockaddr_in from{};
        const ssize_t length = platform::receiveDatagram(m_fd, scratch, sizeof scratch, from);
        if (length <= 0)
            continue;
        if (length >= kForgedHead && scratch[0] == wire::kRelayTypeForwarded
            && std::memcmp(scratch + 1, &own.sin_addr.s_addr, 4) == 0 && std::memcmp(scratch + 5, &own.sin_port, 2) == 0)
            return true;
        ++m_received;
    }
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
            forgeToClient();
            for (const ForgedFrame kind : kEveryKind)
                forgeTo(kind, m_session.device, m_session.client, m_session.clientTerminal, m_session.deviceTerminal,
                        m_seqSeen);
        }
        received();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

uint32_t FrameForger::nextRandom()
{
    m_random = m_random * 1103515245u + 12345u;
    return m_random >> 8;
}

void FrameForger::forgeTo(ForgedFrame kind, const sockaddr_in &victim, const sockaddr_in &posedAs,
                          uint16_t fromTerminal, uint16_t toTerminal, uint32_t seenSeq)
{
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
    const int length = kind == ForgedFrame::Status ? writeStatusFrame(frame)
                       : kind == ForgedFrame::Ack  ? writeAckFrame(frame, seenSeq)
                                                   : writeDataPacket(frame, seenSeq);
    platform::sendDatagram(m_fd, head, static_cast<size_t>(kForgedHead + length), victim);
    ++m_sent;
}

int FrameForger::writeStatusFrame(uint8_t *frame)
{
    // The peer confirms arbitrary chunk numbers on every channel and allows no rate.
    constexpr int kChannels = 16;
    const int length = wire::kFrameHeadSize + wire::kStatusFixedLength + kChannels * wire::kStatusChannelSize;
    std::memset(frame, 0, static_cast<size_t>(length));
    writeFrameHead(frame, wire::kFrameStatus, static_cast<uint16_t>(length - wire::kFrameHeadSize));
    putBe32(frame + 5, nextRandom());
    putBe32(frame + 9, nextRandom());
    putBe32(frame + 13, nextRandom() % 5000);
    putBe16(frame + 25, static_cast<uint16_t>(nextRandom() % 10000));
    putBe16(frame + 29, m_session.magic);
    putBe16(frame + 31, 0);
    putBe16(frame + 33, kChannels);
    for (int c = 0; c < kChannels; ++c) {
        putBe16(frame + 35 + c * 4, static_cast<uint16_t>(c));
        putBe16(frame + 37 + c * 4, static_cast<uint16_t>(nextRandom()));
    }
    sealFrameChecksum(frame, true);
    return length;
}

int FrameForger::writeAckFrame(uint8_t *frame, uint32_t seenSeq)
{
    // Around the sequence numbers going by.
    AckFrame ack;
    ack.magic = m_session.magic;
    ack.nextExpected = seenSeq - 64 + nextRandom() % 128;
    ack.highest = ack.nextExpected + nextRandom() % 64;
    ack.first = ack.last = ack.nextExpected & ~7u;
    return encodeAckFrame(frame, ack, true);
}

int FrameForger::writeDataPacket(uint8_t *frame, uint32_t seenSeq)
{
    // A few numbers on from the one seen last, carrying zeros as the chunk
    // that its channel expects that many chunks on: taken, it would stand
    // for the genuine one.
    const uint32_t ahead = 1 + nextRandom() % 4;
    const uint32_t chunkSeen = m_chunkSeen;
    const std::vector<uint8_t> zeros(200, 0);
    TunPacket packet{};
    writeChunk(packet, wire::kChunkData, static_cast<uint16_t>(chunkSeen >> 16),
               static_cast<uint16_t>((chunkSeen & 0xFFFF) + ahead), zeros.data(), static_cast<int>(zeros.size()));
    putBe32(frame, seenSeq + ahead);
    frame[4] = wire::kKindData;
    const uint16_t crc = compute_crc(packet.payload, static_cast<uint16_t>(packet.payloadLength));
    std::memcpy(frame + 5, &crc, 2);
    putBe16(frame + 7, m_session.magic);
    putBe16(frame + 9, static_cast<uint16_t>(nextRandom()));
    putBe16(frame + 11, static_cast<uint16_t>(nextRandom()));
    std::memcpy(frame + wire::kDataHeadSize, packet.payload, static_cast<size_t>(packet.payloadLength));
    return wire::kDataHeadSize + packet.payloadLength;
}

} // namespace tunnel_testing

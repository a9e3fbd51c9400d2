#include "testing/tunnel/fake_relay.h"

#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"

#include <arpa/inet.h>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace tunnel_testing {

using namespace farlink;

namespace {

constexpr size_t kNatAnswerSize = 39;

} // namespace

FakeRelay::FakeRelay(const LinkImpairment &forwarding)
    : m_sender(forwarding)
{
}

FakeRelay::~FakeRelay()
{
    stop();
}

LinkImpairment FakeRelay::noImpairment()
{
    LinkImpairment none;
    none.oneWayDelayMs = 0;
    return none;
}

bool FakeRelay::start(const std::string &address)
{
    m_fd = openUdpSocket(platform::parseDottedAddress(address.c_str()), 0);
    if (m_fd < 0)
        return false;
    m_address = address;
    m_port = platform::boundPort(m_fd);
    m_thread = std::thread([this] { run(); });
    return true;
}

void FakeRelay::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        platform::closeSocket(m_fd);
    m_fd = -1;
}

void FakeRelay::setTap(Tap tap)
{
    std::lock_guard lock(m_tapLock);
    m_tap = std::move(tap);
}

void FakeRelay::setInjector(Injector injector)
{
    std::lock_guard lock(m_tapLock);
    m_injector = std::move(injector);
}

void FakeRelay::run()
{
    uint8_t datagram[wire::kLargestDatagram + 64];
    while (!m_stop) {
        pollfd polled{m_fd, POLLIN, 0};
        m_sender.sendDueAndWait(&polled, 1);
        for (;;) {
            sockaddr_in from{};
            const ssize_t length = platform::receiveDatagram(m_fd, datagram, sizeof datagram, from);
            if (length <= 0 || static_cast<size_t>(length) > sizeof datagram)
                break;
            handle(datagram, static_cast<size_t>(length), from);
        }
    }
}

void FakeRelay::handle(uint8_t *datagram, size_t length, const sockaddr_in &from)
{
    constexpr int kHead = wire::kRelayHeadSize;
    if (length < static_cast<size_t>(kHead))
        return;
    if ((datagram[0] & wire::kRelayProtocolBit) != 0) {
        if (length < 33 || datagram[kHead] != wire::kFrameMark || datagram[kHead + 1] != wire::kFrameNatQuery)
            return;
        ++m_natQueries;
        uint8_t answer[kNatAnswerSize] = {};
        answer[0] = wire::kRelayProtocolBit;
        answer[kHead] = wire::kFrameMark;
        answer[kHead + 1] = wire::kFrameNatAnswer;
        answer[kHead + 3] = 10;
        std::memcpy(answer + 29, datagram + 29, 4);
        std::memcpy(answer + 33, &from.sin_addr.s_addr, 4);
        std::memcpy(answer + 37, &from.sin_port, 2);
        platform::sendDatagram(m_fd, answer, sizeof answer, from);
        return;
    }
    if (datagram[0] != wire::kRelayTypeFromEndpoint)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr.s_addr, datagram + 13, 4);
    std::memcpy(&to.sin_port, datagram + 17, 2);
    // Loopback only: a head naming any other address is dropped.
    if ((ntohl(to.sin_addr.s_addr) >> 24) != 127)
        return;
    datagram[0] = wire::kRelayTypeForwarded;
    std::memcpy(datagram + 1, &from.sin_addr.s_addr, 4);
    std::memcpy(datagram + 5, &from.sin_port, 2);
    std::vector<std::vector<uint8_t>> added;
    {
        std::lock_guard lock(m_tapLock);
        if (m_tap && !m_tap(datagram, length))
            return;
        if (m_injector)
            added = m_injector(datagram, length);
    }
    m_sender.send(m_fd, to, datagram, length);
    for (const std::vector<uint8_t> &extra : added)
        m_sender.send(m_fd, to, extra.data(), extra.size());
}

} // namespace tunnel_testing

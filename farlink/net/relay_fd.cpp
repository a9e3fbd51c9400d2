/*
 * Wraps datagrams in a relay head, so that two endpoints can talk through one or two relays or
 * directly. Sending fills the head in front of the caller's payload and picks the relay or the
 * peer as the target; receiving strips it, checks both terminal numbers and, for relayed
 * datagrams, replaces the socket's sender with the source named in the head. Relay queries are
 * answered within the receive call and do not reach the caller as data. A far relay named by an
 * incoming head is only remembered until the caller chooses to adopt it for later sends.
 */
#include "farlink/net/relay_fd.h"

#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"
#include "farlink/util/console.h"
#include "farlink/util/text_util.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace farlink {

namespace {

// Offsets of the relay head.
constexpr int kType = 0;
// The fields lie back to back, from the type byte at 0 to the receiver terminal at 23 and 24.
// Addresses therefore start at odd offsets, which is why they are accessed through memcpy and not
// through a cast pointer.
constexpr int kSourceAddress = 1;
constexpr int kSourcePort = 5;
constexpr int kRelayAddress = 7;
constexpr int kSenderTerminal = 11;
constexpr int kDestinationAddress = 13;
constexpr int kDestinationPort = 17;
constexpr int kFarRelayAddress = 19;
constexpr int kReceiverTerminal = 23;
constexpr int kHead = wire::kRelayHeadSize;

// Raw copies: the head holds addresses and ports exactly as a socket address does.
void put32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }
void put16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
uint32_t get32(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t get16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// "host:port" with a dotted host: both in network order, or false.
bool parseEndpoint(const std::string &text, uint32_t &address, uint16_t &port)
{
    std::vector<std::string> pieces;
    splitString(text, ":", pieces);
    if (pieces.size() != 2 || pieces[0].empty())
        return false;
    address = platform::parseDottedAddress(pieces[0].c_str());
    port = htons(static_cast<uint16_t>(std::atoi(pieces[1].c_str())));
    return true;
}

} // namespace

CRelayFD::CRelayFD(platform::DatagramSocket *socket, uint16_t ownTerminal, uint16_t peerTerminal,
                   const std::string &relayText, const std::string &farRelayText)
    : m_ownTerminal(htons(ownTerminal))
    , m_peerTerminal(htons(peerTerminal))
{
    // Without a first relay the far relay's text moves into its place, and the far relay stays
    // unset. If that text is no endpoint either, m_relayAddress is 0 and relaySend goes straight
    // to the peer.
    if (relayText.empty() || relayText == "DIRECT")
        init(socket, farRelayText, std::string());
    else
        init(socket, relayText, farRelayText);
}

void CRelayFD::init(platform::DatagramSocket *socket, const std::string &relayText, const std::string &farRelayText)
{
    m_largestDatagram = wire::kLargestDatagram;
    m_socket = socket;
    if (!parseEndpoint(relayText, m_relayAddress, m_relayPort)) {
        m_relayAddress = 0;
        m_relayPort = 0;
    }
    m_farRelayAddress = 0;
    m_farRelayPort = 0;
    if (!parseEndpoint(farRelayText, m_farRelayAddress, m_farRelayPort)) {
        m_farRelayAddress = 0;
        m_farRelayPort = 0;
    }
    if (m_relayAddress == m_farRelayAddress)
        m_relayPort = m_farRelayPort;
    // A second copy of the configured far relay. adoptNamedFarRelay changes the first one, while
    // relayRecv compares senders with this one, so adopting a relay does not widen whose heads are
    // accepted.
    m_routeFarRelayAddress = m_farRelayAddress;
    m_routeFarRelayPort = m_farRelayPort;
    m_farRelayNamed = false;
    logConsole("CRelayFD::init relayport=%d drelay_port=%d\n", m_relayPort, m_farRelayPort);
    m_relaySocketAddress = platform::makeAddress(m_relayAddress, m_relayPort);
}

int32_t CRelayFD::relaySend(uint8_t *data, int32_t length, const sockaddr_in &to)
{
    if (length < 0 || length + kHead > m_largestDatagram)
        return -1;
    // The head is written in front of the payload without copying it, so the caller must own kHead
    // writable bytes before data.
    uint8_t *head = data - kHead;
    head[kType] = wire::kRelayTypeFromEndpoint;
    put32(head + kSourceAddress, 0);
    put16(head + kSourcePort, 0);
    put32(head + kRelayAddress, m_relayAddress);
    put16(head + kSenderTerminal, m_ownTerminal);
    put32(head + kDestinationAddress, to.sin_addr.s_addr);
    put16(head + kDestinationPort, to.sin_port);
    put32(head + kFarRelayAddress, m_farRelayAddress);
    put16(head + kReceiverTerminal, m_peerTerminal);
    sockaddr_in target = to;
    // Without a relay the datagram still carries the head but goes to the peer itself, whose
    // relayRecv expects one.
    if (m_relayAddress != 0) {
        m_relaySocketAddress = platform::makeAddress(m_relayAddress, m_relayPort);
        target = m_relaySocketAddress;
    }
    const ssize_t sent = m_socket->sendTo(head, static_cast<size_t>(length + kHead), target);
    // The head is taken off the count, so the caller sees payload bytes, as it passed them.
    return sent < 0 ? -1 : static_cast<int32_t>(sent) - kHead;
}

int32_t CRelayFD::relayRecv(uint8_t *data, int32_t capacity, sockaddr_in &from)
{
    uint8_t *head = data - kHead;
    // Cleared on each call, so a relay named by an earlier datagram cannot be adopted after a
    // later one. As in relaySend, kHead bytes before data must belong to the caller's buffer.
    m_farRelayNamed = false;
    const ssize_t received = m_socket->receiveFrom(head, static_cast<size_t>(capacity + kHead), from);
    if (received < 0)
        return kNothingWaiting;
    if (received < kHead || received > kHead + capacity)
        return -1;
    const uint8_t type = head[kType];
    // The length test ensures that the byte at kHead + 1 was really received, and the capacity
    // test that the longer answer fits into the same buffer. With m_queryingRelay at 0 no query is
    // answered.
    if (type & wire::kRelayProtocolBit) {
        // A query is answered here; answers and anything else are taken in silently.
        if (received > kHead + 1 && head[kHead + 1] == wire::kRelayQuery
            && kHead + capacity >= wire::kRelayQueryAnswerSize && m_queryingRelay != 0
            && from.sin_addr.s_addr == m_queryingRelay)
            answerQuery(head, static_cast<int32_t>(received), from);
        return 0;
    }
    // The sender's terminal must be the peer's and the receiver's our own; a datagram meant for
    // another pair is refused with -1.
    if (get16(head + kSenderTerminal) != m_peerTerminal || get16(head + kReceiverTerminal) != m_ownTerminal)
        return -1;
    if ((type & wire::kRelayTypeFromEndpoint) == 0) {
        // The head's source is the relay's word for who sent it: taken only
        // from the relay or the far relay the route was set up with, never
        // from a far relay that some head named (the relay forwards that
        // field as anyone wrote it), nor on a direct route, which has no relay.
        const bool fromRelay = m_relayAddress != 0 && from.sin_addr.s_addr == m_relayAddress
                               && from.sin_port == m_relayPort;
        const bool fromFarRelay = m_routeFarRelayAddress != 0 && from.sin_addr.s_addr == m_routeFarRelayAddress
                                  && from.sin_port == m_routeFarRelayPort;
        if (!fromRelay && !fromFarRelay)
            return -1;
        // This must come before from is overwritten below, because the port remembered for the
        // named relay is the one the datagram came from.
        if (fromRelay) {
            m_farRelayNamed = true;
            m_namedFarRelayAddress = get32(head + kRelayAddress);
            m_namedFarRelayPort = from.sin_port;
        }
        // From here on the caller sees the original sender in from, not the relay that delivered
        // the datagram.
        from.sin_addr.s_addr = get32(head + kSourceAddress);
        from.sin_port = get16(head + kSourcePort);
    }
    return static_cast<int32_t>(received) - kHead;
}

// Kept apart from receiving so that the caller can look at the payload before later heads carry
// the new far relay. The named relay is used up by this: a second call changes nothing until
// another datagram names one.
void CRelayFD::adoptNamedFarRelay()
{
    if (!m_farRelayNamed)
        return;
    m_farRelayAddress = m_namedFarRelayAddress;
    m_farRelayPort = m_namedFarRelayPort;
    m_farRelayNamed = false;
}

void CRelayFD::answerQuery(uint8_t *datagram, int32_t received, const sockaddr_in &from)
{
    // The answer is 68 bytes; what the query did not fill is sent as zeros, not stale bytes.
    if (received < wire::kRelayQueryAnswerSize)
        std::memset(datagram + received, 0, static_cast<size_t>(wire::kRelayQueryAnswerSize - received));
    // The answer is built over the query in the same buffer, so the fields needed later are read
    // out before the writes below replace them.
    const uint8_t queryType = datagram[kType];
    const uint32_t querySource = get32(datagram + kSourceAddress);
    const uint16_t querySourcePort = get16(datagram + kSourcePort);
    const uint32_t queryRelay = get32(datagram + kRelayAddress);
    const uint32_t queryDestination = get32(datagram + kDestinationAddress);
    const uint16_t queryDestinationPort = get16(datagram + kDestinationPort);

    datagram[kHead + 1] = wire::kRelayQueryAnswer;
    datagram[58] = 5;
    datagram[59] = 5;
    put16(datagram + 60, m_ownTerminal);
    put16(datagram + 62, 0);
    put32(datagram + 64, queryDestination);
    datagram[kType] = wire::kRelayTypeQueryAnswer;
    // A query straight from an endpoint is addressed back to the socket's sender. Otherwise the
    // head is turned round: the query's source becomes the destination, its relay the far relay,
    // and the host that delivered it the relay. In both cases the datagram itself goes to from.
    if (queryType & wire::kRelayTypeFromEndpoint) {
        put32(datagram + kDestinationAddress, from.sin_addr.s_addr);
        put16(datagram + kDestinationPort, from.sin_port);
        put32(datagram + kSourceAddress, queryDestination);
        put16(datagram + kSourcePort, queryDestinationPort);
    } else {
        put32(datagram + kDestinationAddress, querySource);
        put16(datagram + kDestinationPort, querySourcePort);
        put32(datagram + kSourceAddress, queryDestination);
        put16(datagram + kSourcePort, queryDestinationPort);
        put32(datagram + kFarRelayAddress, queryRelay);
        put16(datagram + kReceiverTerminal, m_peerTerminal);
        put32(datagram + kRelayAddress, from.sin_addr.s_addr);
        put16(datagram + kSenderTerminal, m_ownTerminal);
    }
    m_socket->sendTo(datagram, wire::kRelayQueryAnswerSize, from);
}

} // namespace farlink

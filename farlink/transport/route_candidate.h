#pragma once
// One route to the device under test by the probe exchange; the chosen one
// sets the sender up.
#include "farlink/platform/datagram_socket.h"

#include <cstdint>
#include <netinet/in.h>
#include <string>

namespace farlink {

struct RouteCandidate
{
    // wire::kRouteLocal, kRouteNatDirect or kRouteRelay.
    int32_t kind = 0;
    int32_t chosen = 0;
    // Network order, as in a socket address.
    uint32_t address = 0;
    uint16_t port = 0;
    std::string addressText;
    int32_t portNumber = 0;
    int32_t pingsSent = 10;
    int32_t pongsReceived = 0;
    uint32_t sendTick = 0;
    uint32_t lastPongTick = 0;
    uint32_t delay = 10000;
    int32_t loss = 100;
    // The route's UDP socket and the stream of datagrams on it.
    int socket = -1;
    platform::DatagramSocket *datagramSocket = nullptr;
    // Where the latest pong (or the local probe) came from.
    sockaddr_in pongSource{};
};

} // namespace farlink

/*
 * Drives a client endpoint and a device peer over one in-memory link on a virtual clock and
 * measures how the bytes get across. Set-up pairs the two ends, starts their routes and opens the
 * channels; each turn of the loop then passes the client, passes the device, looks at progress and
 * advances the clock. The loop ends when the bytes have arrived and the channels have finished,
 * when an end fails, or at the time limit. The verdict comes from digests compared channel by
 * channel afterwards.
 */
#include "testing/tunnel/transfer_harness.h"

#include "farlink/config/global_info.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/sender.h"
#include "testing/tunnel/device_peer.h"

#include <arpa/inet.h>
#include <memory>

namespace tunnel_testing {

using namespace farlink;

namespace {

std::unique_ptr<CGlobalInfoCnt> makeGlobal(const TransferOptions &options)
{
    auto global = makeEndpointGlobal(options.limitRate);
    global->CrcCheck = options.crcCheck ? 1 : 0;
    global->FECParas = options.fecParas;
    global->WinSize = options.winSize;
    return global;
}

// Both ends use this with the arguments swapped. Address and port are copied from the peer's
// sockaddr_in unchanged, so they stay in network byte order.
RouteCandidate directRoute(MemoryLink::End &own, const MemoryLink::End &peer)
{
    RouteCandidate route;
    route.kind = wire::kRouteNatDirect;
    route.chosen = 1;
    route.datagramSocket = &own;
    route.pongSource = peer.address();
    route.address = peer.address().sin_addr.s_addr;
    route.port = peer.address().sin_port;
    return route;
}

// A relayed route: the relay on 127.0.0.9:3001 forwards to the peer's address.
RouteCandidate relayRoute(TunnelEndpoint &session, MemoryLink::End &own, const MemoryLink::End &peer)
{
    session.relayHost = "127.0.0.9";
    session.relayPort = 3001;
    session.destinationHost = "127.0.0.9";
    session.destinationPort = 3001;
    RouteCandidate route = directRoute(own, peer);
    route.kind = wire::kRouteRelay;
    return route;
}

} // namespace

TransferResult runTransfer(const TransferOptions &options)
{
    VirtualClock clock(options.clockStartTick);
    // Declared ahead of the endpoints and so destroyed after them: the parameters have to outlive
    // the endpoints that use them.
    const auto clientGlobal = makeGlobal(options);
    const auto deviceGlobal = makeGlobal(options);
    MemoryLink link(clock, options.link);
    link.setCapture(options.capture);
    link.setForger(0, options.forgeUpstream);

    TunnelEndpoint client(*clientGlobal);
    DevicePeer device(*deviceGlobal, options.echo);
    // What the portal's session creation hands both ends.
    device.tunMagic = client.tunMagic;
    // The seed picks one of 384 start sequences, 64 apart: seed 1 gives 24640, seed 383 gives
    // 49088 and seed 384 is back at 24576, so the sum fits 16 bits.
    client.startSeq = static_cast<uint16_t>(24576 + 64 * (options.link.seed % 384));
    device.startSeq = client.startSeq;
    client.peerTerminal = device.ownTerminal;
    device.peerTerminal = client.ownTerminal;
    device.setEarlyStatusChunks(options.receiverEarlyStatusChunks);
    if (options.throughRelay) {
        link.setRelay(farlink::platform::makeAddress(htonl(0x7F000009), htons(3001)));
        client.start(relayRoute(client, link.end(0), link.end(1)));
        device.start(relayRoute(device, link.end(1), link.end(0)));
    } else {
        client.start(directRoute(link.end(0), link.end(1)));
        device.start(directRoute(link.end(1), link.end(0)));
    }

    std::vector<StreamChannel *> streams;
    const int channelCount = std::max(options.channels, 1);
    for (int i = 0; i < channelCount; ++i)
        streams.push_back(client.openChannel("tcp://127.0.0.1:80"));
    // The remainder is dropped: 10 bytes over 3 channels are 3 each, and the run then waits for 9
    // in total, not 10.
    const uint64_t perChannel = options.bytes / static_cast<uint64_t>(channelCount);
    // The pause point counts per channel. At or beyond the channel's share it leaves firstPart
    // equal to perChannel, and no pause takes place.
    const uint64_t firstPart = options.idleMs > 0 ? std::min(options.idleAfterBytes, perChannel) : perChannel;
    for (StreamChannel *stream : streams)
        stream->addSource(firstPart);

    // In echo mode a byte counts once it is back at the client; otherwise it counts when the
    // device has received it.
    auto delivered = [&] {
        uint64_t total = 0;
        for (const auto &channel : device.channels)
            total += options.echo ? 0 : static_cast<const StreamChannel &>(*channel).bytesReceived();
        if (options.echo)
            for (StreamChannel *stream : streams)
                total += stream->bytesReceived();
        return total;
    };
    auto anyFailed = [&] {
        if (client.m_status != CBaseSession::RouteUp || device.m_status != CBaseSession::RouteUp)
            return true;
        for (const auto &channel : client.channels)
            if (channel->streamFailed)
                return true;
        for (const auto &channel : device.channels)
            if (channel->streamFailed)
                return true;
        return false;
    };
    auto allFinished = [&] {
        for (StreamChannel *stream : streams)
            if (!stream->finished)
                return false;
        return true;
    };

    TransferResult result;
    const uint64_t total = perChannel * static_cast<uint64_t>(channelCount);
    bool paused = options.idleMs > 0 && firstPart < perChannel;
    uint64_t pauseEnds = 0;
    uint64_t pausedFor = 0;
    uint64_t lastProgressMs = 0;
    uint64_t lastDelivered = 0;
    while (clock.elapsedMs() < options.timeLimitMs) {
        const uint32_t now = clock.tickMs();
        client.pass(now);
        device.pass(now);
        result.clientLongestRoundTrip = std::max(result.clientLongestRoundTrip, client.roundTrip);
        const uint64_t got = delivered();
        if (got != lastDelivered) {
            lastDelivered = got;
            lastProgressMs = clock.elapsedMs();
        }
        // The pause starts only when the first part has arrived on the channels together.
        // pauseEnds is 0 until then; idleMs is above 0 here, so it cannot be 0 afterwards.
        if (paused && pauseEnds == 0 && got == firstPart * static_cast<uint64_t>(channelCount)) {
            pauseEnds = clock.elapsedMs() + options.idleMs;
        } else if (paused && pauseEnds != 0 && clock.elapsedMs() >= pauseEnds) {
            paused = false;
            pausedFor = options.idleMs;
            // Moving the progress mark to now keeps the pause itself out of longestStallMs.
            lastProgressMs = clock.elapsedMs();
            for (StreamChannel *stream : streams)
                stream->addSource(perChannel - firstPart);
        }
        if (!paused) {
            // A close ends both directions: an echoing channel closes once its echo is back.
            for (StreamChannel *stream : streams)
                if (!options.echo || stream->bytesReceived() == perChannel)
                    stream->closeWhenDrained();
            // Nothing is measured while paused is set, which includes the transfer of the first
            // part. After the last byte the gap goes on growing until the channels have finished.
            result.longestStallMs = std::max(result.longestStallMs, clock.elapsedMs() - lastProgressMs);
        }
        if (!paused && got == total && allFinished())
            break;
        if (anyFailed()) {
            result.failed = true;
            result.failedAtMs = clock.elapsedMs();
            break;
        }
        // The 5 ms step is taken only within a running pause and with an idle link; otherwise time
        // moves 1 ms per turn.
        clock.advance(paused && pauseEnds != 0 && !link.busy() ? 5 : 1);
    }

    result.bytesDelivered = delivered();
    result.identical = true;
    // The two ends of a stream are matched by channel number, not by position. Without echo, a
    // stream that has no counterpart on the device counts as not identical.
    for (size_t i = 0; i < streams.size(); ++i) {
        const StreamChannel *sink = nullptr;
        for (const auto &channel : device.channels)
            if (channel->channel == streams[i]->channel)
                sink = static_cast<const StreamChannel *>(channel.get());
        if (options.echo)
            result.identical = result.identical && streams[i]->sentDigest() == streams[i]->receivedDigest();
        else
            result.identical = result.identical && sink && streams[i]->sentDigest() == sink->receivedDigest();
    }
    // Matching digests alone do not show a full transfer, since a run cut short can match on the
    // shorter stream; the byte count and the closes have to agree too.
    result.completed = result.identical && result.bytesDelivered == total && allFinished();
    result.transferMs = clock.elapsedMs() - pausedFor;
    const CSenderMgr *sender = client.sender();
    result.resends = sender->counters().resends + device.sender()->counters().resends;
    result.rebuilt = device.receiver()->rebuiltPackets() + client.receiver()->rebuiltPackets();
    result.paritySent = client.counters.paritySent + device.counters.paritySent;
    result.packetsSent = client.counters.packetsSent;
    result.upstream = link.counters(0);
    result.downstream = link.counters(1);
    result.tunMagic = client.tunMagic;
    result.clientTerminal = client.ownTerminal;
    result.deviceTerminal = device.ownTerminal;
    result.dataSize = client.DATA_SIZE;
    result.clientRoundTrip = client.roundTrip;
    return result;
}

} // namespace tunnel_testing

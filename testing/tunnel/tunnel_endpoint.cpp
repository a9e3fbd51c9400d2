/*
 * Implements a test session that is driven by calls to pass(), and a channel that sends seeded
 * bytes and hashes both directions. start() installs the route and creates the transport loop, and
 * until then pass() does nothing. Within a pass the channels' pump() hands bytes to the transport
 * as far as the peer's window allows, while arriving chunks reach the channel through tcpSend().
 * Closing runs through the session's two lists, peer-closed and locally closed, which are worked
 * off after the pumps and before the flush.
 */
#include "testing/tunnel/tunnel_endpoint.h"

#include "farlink/transport/frames.h"

#include <algorithm>
#include <cstring>

namespace tunnel_testing {

using namespace farlink;

StreamChannel::StreamChannel(CBaseSession &owner)
    : EndpointChannel(owner)
{
}

void StreamChannel::addSource(uint64_t bytes)
{
    m_queued += bytes;
}

// Sends at most one budget's worth per call, and echoed bytes go before source bytes. With no
// budget it returns before the close check, so a drained channel is marked closed only when the
// window is open.
void StreamChannel::pump()
{
    if (finished || localState == Ended || !isPeerCanRecv())
        return;
    const auto budget = static_cast<uint64_t>(readBudget());
    if (budget == 0)
        return;
    if (!m_echoBacklog.empty()) {
        const size_t take = std::min<size_t>(budget, m_echoBacklog.size());
        sendStreamData(m_echoBacklog.data(), static_cast<int32_t>(take));
        m_sentHash.add(m_echoBacklog.data(), take);
        m_bytesSent += take;
        m_echoBacklog.erase(m_echoBacklog.begin(), m_echoBacklog.begin() + static_cast<std::ptrdiff_t>(take));
        return;
    }
    // m_sourceSent cannot pass m_queued, so the difference does not wrap. With a budget of 64000,
    // 100000 queued and 90000 sent, 10000 go out.
    const uint64_t take = std::min(budget, m_queued - m_sourceSent);
    if (take > 0) {
        m_buffer.resize(take);
        m_source.fill(m_buffer.data(), m_buffer.size());
        sendStreamData(m_buffer.data(), static_cast<int32_t>(take));
        m_sentHash.add(m_buffer.data(), take);
        m_sourceSent += take;
        m_bytesSent += take;
    }
    if (m_closeWhenDrained && m_sourceSent == m_queued)
        session.markLocalClosed(this);
}

void StreamChannel::tcpSend(TunPacket *chunk)
{
    const ChunkView view = readChunk(chunk->payload);
    const uint8_t *body = chunk->payload + wire::kChunkHeadSize;
    // A payload shorter than the chunk head gives length 0 instead of a negative number turned
    // into a huge size.
    const size_t length = static_cast<size_t>(std::max(0, chunk->payloadLength - wire::kChunkHeadSize));
    if (view.type == wire::kChunkOpen) {
        // The text ends at its first null byte or at the end of the chunk, so an unterminated
        // destination is not read past the body.
        m_destination.assign(reinterpret_cast<const char *>(body), strnlen(reinterpret_cast<const char *>(body), length));
    } else {
        m_receivedHash.add(body, length);
        m_bytesReceived += length;
        if (echo)
            m_echoBacklog.insert(m_echoBacklog.end(), body, body + length);
    }
    // The head is counted as well, which marks the whole chunk as written.
    chunk->writtenBytes = static_cast<uint32_t>(chunk->payloadLength);
}

std::unique_ptr<CGlobalInfoCnt> makeEndpointGlobal(int32_t limitRate)
{
    auto global = std::make_unique<CGlobalInfoCnt>();
    loadConfig(*global, "/nonexistent/farlink-endpoint.ini");
    global->LimitRate = limitRate;
    // The limit is in bits and the bucket counts bytes: 52428800 bits per second become 6553600.
    global->tokenBucket->configure(limitRate / 8, 1.01f);
    return global;
}

TunnelEndpoint::TunnelEndpoint(CGlobalInfoCnt &global)
{
    initCongestion(&global);
    createChannelTable();
}

TunnelEndpoint::~TunnelEndpoint()
{
    // As a member, the loop would otherwise be destroyed after this body, when the transport it
    // was built on has already been released.
    m_loop.reset();
    releaseTransport();
}

void TunnelEndpoint::start(const RouteCandidate &candidate)
{
    installRoute(candidate);
    m_loop = std::make_unique<TransportLoop>(*this);
    m_loop->setEarlyStatusChunks(m_earlyStatusChunks);
}

// The returned pointer stays owned by channels. It is null when no table entry could be had, and
// nothing is added then.
StreamChannel *TunnelEndpoint::openChannel(const std::string &destination)
{
    auto channel = std::make_unique<StreamChannel>(*this);
    if (!channel->allockVcp())
        return nullptr;
    channel->localState = TunnelChannel::Up;
    channel->localWritable = 1;
    channel->sendOpenChunk(destination);
    StreamChannel *opened = channel.get();
    channels.push_back(std::move(channel));
    return opened;
}

void TunnelEndpoint::pass(uint32_t now)
{
    if (!m_loop || m_status != RouteUp)
        return;
    // A stalled route is torn down, as the session loop does; a test endpoint builds no new one.
    if (m_loop->beginPass() && m_loop->stalled(now)) {
        m_status = TearDown;
        return;
    }
    m_loop->runTransportTimers(now);
    m_loop->receiveBurst(now);
    for (auto &channel : channels)
        channel->pump();
    finishClosedChannels();
    m_loop->flush(now);
}

void TunnelEndpoint::finishClosedChannels()
{
    // The peer's close chunk arrived: answer it unless this side closed first,
    // once everything still to echo has gone out.
    std::vector<TunnelChannel *> waiting;
    // A channel with echo left is kept for the next pass. With 5000 bytes left and room for 2000
    // per pass, the pumps send 2000, 2000 and 1000, and the close chunk follows in that third
    // pass.
    for (TunnelChannel *channel : peerClosed()) {
        auto *endpointChannel = static_cast<EndpointChannel *>(channel);
        if (endpointChannel->hasUnsentOutput()) {
            waiting.push_back(channel);
            continue;
        }
        if (channel->localState != TunnelChannel::Ended) {
            channel->sendCloseChunk();
            channel->localState = TunnelChannel::Ended;
            // The pump of this same pass may have marked the channel as locally closed; left
            // there, the loop below would send a second close chunk on a released channel.
            unmarkLocalClosed(channel);
        }
        releaseChannel(channel->entry);
        endpointChannel->finish();
    }
    peerClosed() = std::move(waiting);
    // This side is done: close it and wait for the peer's close chunk.
    for (TunnelChannel *channel : locallyClosed()) {
        // The entry is kept here. It is released above once the peer's close chunk has come in,
        // and the Ended state then prevents a second close.
        channel->sendCloseChunk();
        channel->localState = TunnelChannel::Ended;
        while (deliverChannelData(channel->entry, nullptr)) {
        }
    }
    locallyClosed().clear();
}

} // namespace tunnel_testing

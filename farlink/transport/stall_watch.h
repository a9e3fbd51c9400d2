#pragma once
// Notices a route that stays up while a stream gets nowhere: status frames
// show only that the peer is alive. A channel owes data when chunks it
// received wait behind one that has not come, or when the peer has not
// confirmed chunks it was sent; one that owes data and does not move for
// longer than the bound stalls the route, which is then rebuilt like one
// whose heartbeat was lost. The route stalls too when data has been owed
// and no channel has moved for that long, even when the channels that owed
// it have closed meanwhile: clients that give up and come back must not keep
// a route alive that serves none of them.
#include <cstdint>
#include <vector>

namespace farlink {

class CBaseSession;
class CSenderMgr;
class TunnelChannel;

class StallWatch
{
public:
    // A gap behind chunks that came has had many resends by then on any route.
    static constexpr uint32_t kGapBoundMs = 10000;
    // Unconfirmed chunks may also mean that the peer's own side is slow to
    // take them (a disk spinning up), so they get longer.
    static constexpr uint32_t kUnconfirmedBoundMs = 30000;

    explicit StallWatch(CBaseSession &session);

    // Called once a second; true when data has been owed without progress
    // for longer than its bound while the route was up.
    bool stalled(uint32_t now);

private:
    struct Progress
    {
        const TunnelChannel *channel = nullptr;
        uint16_t expected = 0;
        uint16_t peerExpected = 0;
        uint32_t gapSince = 0;
        uint32_t unconfirmedSince = 0;
    };
    // Data of some kind owed on the route since a time, with no channel moving.
    struct RouteDebt
    {
        bool owed = false;
        uint32_t since = 0;
        void update(bool moved, bool owing, uint32_t now);
        bool overdue(uint32_t now, uint32_t boundMs) const { return owed && now - since > boundMs; }
    };

    CBaseSession &m_session;
    std::vector<Progress> m_channels;
    const CSenderMgr *m_route = nullptr;
    // The session's chunks written and confirmed at the last look: what moved
    // for channels that closed since.
    uint64_t m_chunksWritten = 0;
    uint64_t m_chunksConfirmed = 0;
    RouteDebt m_gap;
    RouteDebt m_unconfirmed;
};

} // namespace farlink

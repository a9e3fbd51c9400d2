#pragma once
// Notices a route that stays up while a stream gets nowhere: status frames
// show only that the peer is alive. A channel owes data when chunks it
// received wait behind one that has not come, or when the peer has not
// confirmed chunks it was sent; one that owes data and does not move for
// longer than the bound stalls the route, which is then rebuilt like one
// whose heartbeat was lost.
#include <cstdint>
#include <vector>

namespace farlink {

class CBaseSession;

class StallWatch
{
public:
    // A gap behind chunks that came has had many resends by then on any route.
    static constexpr uint32_t kGapBoundMs = 10000;
    // Unconfirmed chunks may also mean that the peer's own side is slow to
    // take them (a disk spinning up), so they get longer.
    static constexpr uint32_t kUnconfirmedBoundMs = 30000;

    explicit StallWatch(CBaseSession &session);

    // Called once a second; true when a channel has owed data without
    // progress for longer than its bound while the route was up.
    bool stalled(uint32_t now);

private:
    struct Progress
    {
        uint16_t expected = 0;
        uint16_t peerExpected = 0;
        uint32_t gapSince = 0;
        uint32_t unconfirmedSince = 0;
    };

    CBaseSession &m_session;
    std::vector<Progress> m_channels;
};

} // namespace farlink

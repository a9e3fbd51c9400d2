#pragma once
// Paces one session's sender: the service-wide bucket enforces the rate
// limit, the session's own bucket follows the rate at which the peer has
// actually received this side's data, through a seven-step gain cycle.
#include "farlink/config/logger.h"
#include "farlink/transport/frames.h"
#include "farlink/util/token_bucket.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace farlink {

class CCongestion
{
public:
    enum State : int32_t { Probing = 0, Steady = 5 };
    static constexpr uint32_t kUpdateIntervalMs = 250;

    CCongestion(TokenBucket *globalBucket, int64_t minBitRate, int64_t maxBitRate, CLogger *logger);
    virtual ~CCongestion() = default;

    void setRates(int64_t minBitRate, int64_t maxBitRate);
    void onBytesSent(int32_t bytes);
    // What new channel data may use: the buckets' tokens above their reserve.
    int64_t newDataBudget() const;
    // What resends and parity may use: the reserve included.
    int64_t fullBudget() const;
    void addDeliverySample(uint32_t tick, uint32_t totalBytes);
    // The last (at most 16) own samples, 8 bytes each, as they go into a status frame.
    int copyDeliverySamples(uint8_t *destination) const;
    void onPeerStatus(const StatusFrame &frame);
    void updatePacing(uint32_t tick);

    int32_t state() const { return m_state; }
    int32_t pacingRate() const { return m_ownBucket ? m_ownBucket->rate() : 0; }
    float ratePermission() const { return m_permission; }
    const std::deque<int64_t> &recentRates() const { return m_recentRates; }
    TokenBucket *ownBucket() const { return m_ownBucket.get(); }
    int gainIndex() const { return m_gainIndex; }

private:
    struct Sample
    {
        uint32_t tick;
        uint32_t total;
    };

    void chargeBucket(TokenBucket &bucket, int32_t bytes);

    TokenBucket *m_globalBucket;
    std::unique_ptr<TokenBucket> m_ownBucket;
    CLogger *m_logger;
    int64_t m_maxBitRate;
    int64_t m_minBitRate;
    // Own samples in network byte order, ready for the status frame.
    std::vector<uint8_t> m_ownSamples;
    std::vector<Sample> m_peerSamples;
    int m_baseIndex = -1;
    std::deque<int64_t> m_recentRates;
    int32_t m_state = Probing;
    uint32_t m_lastUpdate;
    bool m_starved = false;
    int m_gainIndex = 0;
    int64_t m_peak = 0;
    float m_permission = 1.0f;
};

} // namespace farlink

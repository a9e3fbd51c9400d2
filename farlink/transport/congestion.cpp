/*
 * Paces outgoing traffic with token buckets: an optional one passed in by the caller and an own
 * one that exists only if the minimum rate was nonzero at construction. Samples of tick and
 * running byte total reported by the peer are turned into recent delivery rates, and the periodic
 * update scales the best of them into the own bucket's next rate. Sending charges both buckets and
 * records whether either ran low, which the update consults at the start of each gain cycle.
 * Samples of local deliveries are kept separately, already encoded for copying out.
 */
#include "farlink/transport/congestion.h"

#include "farlink/platform/clock.h"
#include "farlink/transport/byte_order.h"
#include "farlink/util/seq_compare.h"

#include <algorithm>
#include <cstring>

namespace farlink {

namespace {

constexpr float kGains[] = {1.2f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f};
// Must match the number of gains above, because the cycle position indexes that table directly.
constexpr int kCycleLength = 7;
constexpr size_t kOwnSampleLimit = 32;
constexpr size_t kOwnSamplesKept = 16;
constexpr size_t kPeerSampleCapacity = 128;
constexpr size_t kPeerSampleFreeMin = 16;
constexpr size_t kPeerSampleDrop = 48;
constexpr size_t kRatesKept = 7;
constexpr size_t kSampleBytes = 8;

} // namespace

CCongestion::CCongestion(TokenBucket *globalBucket, int64_t minBitRate, int64_t maxBitRate, CLogger *logger)
    : m_globalBucket(globalBucket)
    , m_logger(logger)
    , m_maxBitRate(maxBitRate)
    , m_minBitRate(minBitRate)
    , m_lastUpdate(platform::tickNow())
{
    // Rates are configured in bits per second while buckets count bytes, hence the division by 8.
    if (minBitRate != 0) {
        m_ownBucket = std::make_unique<TokenBucket>();
        m_ownBucket->configure(static_cast<int32_t>(minBitRate / 8), 1.01f);
    }
}

void CCongestion::setRates(int64_t minBitRate, int64_t maxBitRate)
{
    m_minBitRate = minBitRate;
    m_maxBitRate = maxBitRate;
    if (m_ownBucket)
        m_ownBucket->setRate(minBitRate / 8);
}

// The bucket's own limited state expires with time, so it is latched here until the update reads
// and clears it at the start of a gain cycle.
void CCongestion::chargeBucket(TokenBucket &bucket, int32_t bytes)
{
    bucket.charge(bytes);
    if (!m_starved && bucket.recentlyLimited())
        m_starved = true;
}

void CCongestion::onBytesSent(int32_t bytes)
{
    if (m_globalBucket)
        chargeBucket(*m_globalBucket, bytes);
    if (m_ownBucket)
        chargeBucket(*m_ownBucket, bytes);
}

// Leaves each bucket's low water reserve untouched, so the result can be negative. With 150000
// tokens and a mark of 100000 it is 50000, where fullBudget gives 150000. Without buckets there is
// no limit.
int64_t CCongestion::newDataBudget() const
{
    int64_t budget = INT64_MAX;
    if (m_globalBucket)
        budget = std::min(budget, m_globalBucket->tokens() - m_globalBucket->lowWaterMark());
    if (m_ownBucket)
        budget = std::min(budget, m_ownBucket->tokens() - m_ownBucket->lowWaterMark());
    return budget;
}

int64_t CCongestion::fullBudget() const
{
    int64_t budget = INT64_MAX;
    if (m_globalBucket)
        budget = std::min(budget, m_globalBucket->tokens());
    if (m_ownBucket)
        budget = std::min(budget, m_ownBucket->tokens());
    return budget;
}

void CCongestion::addDeliverySample(uint32_t tick, uint32_t totalBytes)
{
    uint8_t sample[kSampleBytes];
    putBe32(sample, tick);
    putBe32(sample + 4, totalBytes);
    m_ownSamples.insert(m_ownSamples.end(), sample, sample + kSampleBytes);
    // On reaching 32 samples only the newest 16 stay, so trimming happens once in 16 additions
    // rather than on each one.
    if (m_ownSamples.size() >= kOwnSampleLimit * kSampleBytes)
        m_ownSamples.erase(m_ownSamples.begin(), m_ownSamples.end() - kOwnSamplesKept * kSampleBytes);
}

// The destination needs room for 16 samples of 8 bytes, 128 in total. The newest samples are
// copied, oldest first, and the return value is their count.
int CCongestion::copyDeliverySamples(uint8_t *destination) const
{
    const size_t count = std::min(m_ownSamples.size() / kSampleBytes, kOwnSamplesKept);
    std::memcpy(destination, m_ownSamples.data() + m_ownSamples.size() - count * kSampleBytes, count * kSampleBytes);
    return static_cast<int>(count);
}

void CCongestion::onPeerStatus(const StatusFrame &frame)
{
    if (frame.sampleCount == 0 || !m_ownBucket)
        return;
    // The permission arrives in ten-thousandths: 7500 becomes 0.75.
    m_permission = static_cast<float>(frame.ratePermission) / 10000.0f;

    int from = 0;
    // Successive frames may repeat samples. If the last one held has tick 300 and the frame
    // carries 200, 300 and 400, only 400 is appended.
    if (!m_peerSamples.empty()) {
        const uint32_t lastHeld = m_peerSamples.back().tick;
        int match = -1;
        for (int i = 0; i < frame.sampleCount; ++i) {
            if (frame.sampleTick(i) == lastHeld) {
                match = i;
                break;
            }
        }
        if (match < 0) {
            // Nothing in this frame is newer than what is already held, so its samples are
            // skipped.
            if (seqAtOrAfter(lastHeld, frame.sampleTick(frame.sampleCount - 1)))
                return;
            m_baseIndex = -1;
        } else {
            from = match + 1;
        }
    }
    for (int i = from; i < frame.sampleCount; ++i)
        m_peerSamples.push_back(Sample{frame.sampleTick(i), frame.sampleTotal(i)});
    // Trimming starts at 112 samples; the inner min keeps the unsigned subtraction from wrapping.
    // The base index moves with the erased entries: 60 becomes 12, while 30 falls out and becomes
    // -1.
    if (kPeerSampleCapacity - std::min(m_peerSamples.size(), kPeerSampleCapacity) <= kPeerSampleFreeMin) {
        const size_t dropped = std::min(kPeerSampleDrop, m_peerSamples.size());
        m_peerSamples.erase(m_peerSamples.begin(), m_peerSamples.begin() + static_cast<std::ptrdiff_t>(dropped));
        m_baseIndex = std::max(-1, m_baseIndex - static_cast<int>(dropped));
    }

    int base = m_baseIndex < 0 ? 0 : m_baseIndex;
    for (int i = base + 1; i < static_cast<int>(m_peerSamples.size()); ++i) {
        const Sample &origin = m_peerSamples[static_cast<size_t>(base)];
        const Sample &sample = m_peerSamples[static_cast<size_t>(i)];
        const uint32_t span = sample.tick - origin.tick;
        // Samples too close to the base are passed over until one is far enough away. A huge span
        // means the sample's tick lies before the base.
        if (span < kUpdateIntervalMs || span > 0x7FFFFFFFu)
            continue;
        // Bytes per second: 50000 bytes over 200 ms give 250000. The 32-bit subtraction stays
        // correct when the running total wraps.
        const int64_t rate = static_cast<int64_t>(static_cast<uint32_t>(sample.total - origin.total)) * 1000 / span;
        m_recentRates.push_back(rate);
        base = i;
    }
    m_baseIndex = base;
    while (m_recentRates.size() > kRatesKept)
        m_recentRates.pop_front();
}

void CCongestion::updatePacing(uint32_t tick)
{
    if (!m_ownBucket)
        return;
    if (tick - m_lastUpdate > kUpdateIntervalMs) {
        const int64_t best = m_recentRates.empty() ? 0 : *std::max_element(m_recentRates.begin(), m_recentRates.end());
        const auto estimate = static_cast<int64_t>(static_cast<double>(best) * m_permission);
        // The mode is chosen anew once per cycle, before the latch and peak are cleared. After
        // starvation, an estimate of 850000 against a peak of 1000000 is 15 percent short, so
        // probing is not resumed.
        if (m_gainIndex == 0) {
            m_state = Probing;
            if (m_starved && m_peak > 0 && estimate <= m_peak
                && static_cast<double>(m_peak - estimate) / static_cast<double>(m_peak) >= 0.1)
                m_state = Steady;
            m_starved = false;
            m_peak = 0;
        }
        if (m_permission < 1.0f)
            m_state = Steady;
        const int64_t ceiling = m_maxBitRate / 8;
        const float gain = kGains[m_gainIndex];
        int64_t rate = 0;
        if (estimate > ceiling) {
            m_state = Steady;
            // This is five sixths of the byte ceiling, so the 1.2 gain reaches about the ceiling
            // itself. A maximum of 48000000 bits gives 5000000 bytes, and 6000000 with the gain.
            rate = static_cast<int64_t>(static_cast<double>(m_maxBitRate * 5 / 48) * gain);
        } else if (m_state == Probing) {
            if (4 * estimate > ceiling) {
                m_state = Steady;
                rate = static_cast<int64_t>(static_cast<double>(m_maxBitRate * 5 / 48) * gain);
            } else {
                // Probing quadruples the estimate and ignores the gain, as long as the result
                // stays within the ceiling.
                rate = 4 * estimate;
            }
        } else {
            rate = static_cast<int64_t>(static_cast<double>(estimate) * gain);
        }
        // The floor keeps data flowing while no rate has been measured and the estimate is 0.
        rate = std::max(rate, m_minBitRate / 8);
        m_ownBucket->setRate(rate);
        if (m_logger)
            m_logger->logAtLevel(LogNetwork, "pacing rate=%lld state=%d gain=%d estimate=%lld", static_cast<long long>(rate),
                                 m_state, m_gainIndex, static_cast<long long>(estimate));
        m_gainIndex = (m_gainIndex + 1) % kCycleLength;
        m_peak = std::max(m_peak, rate);
        m_lastUpdate = tick;
    }
    if (m_globalBucket)
        m_globalBucket->refill(tick);
    // Refilling happens on every call that gets here, not just when the rate changes, and comes
    // after setRate.
    m_ownBucket->refill(tick);
}

} // namespace farlink

#include "farlink/util/token_bucket.h"

#include "farlink/platform/clock.h"

#include <algorithm>
#include <limits>

namespace farlink {

namespace {
constexpr int32_t kLimitedMargin = 2048;
constexpr uint32_t kRecentlyLimitedMs = 200;
} // namespace

TokenBucket::TokenBucket()
    : m_lastLimited(platform::tickNow() - 300)
{
}

void TokenBucket::derive()
{
    // Single precision on purpose: the capacity is what the peers' buckets compute too.
    const float capacity = static_cast<float>(m_rate) * m_burst;
    m_capacity = capacity >= static_cast<float>(std::numeric_limits<int32_t>::max())
                     ? std::numeric_limits<int32_t>::max()
                     : static_cast<int32_t>(capacity);
    m_refillPerMs = m_rate / 1000;
    m_lowWater = m_rate / 10;
}

bool TokenBucket::configure(int32_t bytesPerSecond, float burstFactor)
{
    m_rate = std::max<int32_t>(bytesPerSecond, 0);
    m_burst = burstFactor;
    derive();
    std::lock_guard guard(m_lock);
    m_tokens = m_capacity;
    m_lastRefill = platform::tickNow();
    return true;
}

void TokenBucket::setRate(int64_t bytesPerSecond)
{
    m_rate = static_cast<int32_t>(std::clamp<int64_t>(bytesPerSecond, 0, std::numeric_limits<int32_t>::max() / 2));
    derive();
    std::lock_guard guard(m_lock);
    m_tokens = std::min<int64_t>(m_tokens, m_capacity);
}

void TokenBucket::refill(uint32_t now)
{
    std::lock_guard guard(m_lock);
    // 64-bit product and a clamp: any idle span, however long, just fills the bucket.
    const uint32_t elapsed = now - m_lastRefill;
    m_tokens = std::min<int64_t>(m_tokens + static_cast<int64_t>(elapsed) * m_refillPerMs, m_capacity);
    m_lastRefill = now;
}

void TokenBucket::charge(int32_t bytes)
{
    std::lock_guard guard(m_lock);
    m_tokens -= bytes;
    // Never owe more than one full bucket, so one burst cannot mute the sender for long.
    m_tokens = std::max<int64_t>(m_tokens, -static_cast<int64_t>(m_capacity));
    if (m_tokens < static_cast<int64_t>(m_lowWater) + kLimitedMargin)
        m_lastLimited = platform::tickNow();
}

bool TokenBucket::recentlyLimited() const
{
    std::lock_guard guard(m_lock);
    return platform::tickNow() - m_lastLimited < kRecentlyLimitedMs;
}

int64_t TokenBucket::tokens() const
{
    std::lock_guard guard(m_lock);
    return m_tokens;
}

} // namespace farlink

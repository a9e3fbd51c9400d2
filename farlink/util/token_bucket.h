#pragma once
// Send-rate limiter: a byte budget refilled with the tick.
#include <cstdint>
#include <mutex>

namespace farlink {

class TokenBucket
{
public:
    TokenBucket();

    bool configure(int32_t bytesPerSecond, float burstFactor);
    void setRate(int64_t bytesPerSecond);
    void refill(uint32_t now);
    void charge(int32_t bytes);
    bool recentlyLimited() const;

    int64_t tokens() const;
    int32_t rate() const { return m_rate; }
    int32_t capacity() const { return m_capacity; }
    int32_t refillPerMs() const { return m_refillPerMs; }
    int32_t lowWaterMark() const { return m_lowWater; }

private:
    void derive();

    mutable std::mutex m_lock;
    float m_burst = 0.0f;
    int32_t m_rate = 0;
    int32_t m_capacity = 0;
    // 64-bit so that a long idle period cannot overflow the refill.
    int64_t m_tokens = 0;
    int32_t m_refillPerMs = 0;
    int32_t m_lowWater = 0;
    uint32_t m_lastRefill = 0;
    uint32_t m_lastLimited;
};

} // namespace farlink

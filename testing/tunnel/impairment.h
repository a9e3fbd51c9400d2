#pragma once
// Seeded network impairment shared by the in-memory link and the UDP
// fixtures (this kernel has no netem): random and burst loss, a rate cap
// with a drop-tail queue, one-way delay, jitter, reordering, duplication and
// a blackhole. It only decides when the copies of a datagram arrive; the
// caller carries them.
#include <cstddef>
#include <cstdint>
#include <random>

namespace tunnel_testing {

struct LinkImpairment
{
    // Share of datagrams lost at random.
    double randomLoss = 0.0;
    // Gilbert-Elliott burst loss: average share lost and mean burst length.
    double burstLoss = 0.0;
    double burstLength = 4.0;
    // Share of datagrams held back by reorderDelayMs on top of the delay.
    double reorder = 0.0;
    uint32_t reorderDelayMs = 0;
    // Share of datagrams delivered twice.
    double duplicate = 0.0;
    uint32_t oneWayDelayMs = 5;
    // Extra delay drawn evenly from 0 to jitterMs for each datagram.
    uint32_t jitterMs = 0;
    // Bottleneck rate in bytes per second (0: none) and its queue.
    uint64_t rateBytesPerSecond = 0;
    uint64_t queueBytes = 1 << 20;
    // Everything is lost.
    bool blackhole = false;
    uint32_t seed = 1;
};

struct LinkCounters
{
    uint64_t sent = 0;
    uint64_t lost = 0;
    uint64_t queueDrops = 0;
    uint64_t duplicated = 0;
    uint64_t reordered = 0;
    uint64_t bytesDelivered = 0;
    // Datagrams that went through the relay.
    uint64_t forwarded = 0;
};

class Impairment
{
public:
    // One direction of a path: its burst state, bottleneck and counters.
    struct Lane
    {
        bool inBurst = false;
        // When the bottleneck has finished sending what it holds, in microseconds.
        uint64_t busyUntilUs = 0;
        LinkCounters counters;
    };

    explicit Impairment(const LinkImpairment &settings);

    // Keeps the random sequence going.
    void setSettings(const LinkImpairment &settings) { m_settings = settings; }
    const LinkImpairment &settings() const { return m_settings; }

    // A datagram of `length` bytes leaves at nowUs: how many copies arrive
    // (0 to 2) and when, in microseconds on the same clock.
    int schedule(Lane &lane, uint64_t nowUs, size_t length, uint64_t arrivalUs[2]);

private:
    bool lose(Lane &lane);
    bool chance(double share);

    LinkImpairment m_settings;
    std::mt19937_64 m_random;
};

} // namespace tunnel_testing

/*
 * Decides what becomes of each datagram: lost, dropped at a full queue, delayed, reordered or
 * doubled. schedule() tests loss first, then the rate cap, and works out delay and copies only for
 * what is left. Burst state, bottleneck and counters live in the caller's lane, but the lanes
 * share one random sequence, so a run repeats only with the same seed, settings and order of
 * calls.
 */
#include "testing/tunnel/impairment.h"

#include <algorithm>

namespace tunnel_testing {

Impairment::Impairment(const LinkImpairment &settings)
    : m_settings(settings)
    , m_random(settings.seed)
{
}

bool Impairment::chance(double share)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < share;
}

bool Impairment::lose(Lane &lane)
{
    if (m_settings.burstLoss > 0.0) {
        // Bursts of mean length L start often enough that a share p is lost.
        const double leaveBurst = 1.0 / m_settings.burstLength;
        // With burstLoss 0.2 and burstLength 4, leaveBurst is 0.25 and enterBurst 0.2 * 0.25 / 0.8
        // = 0.0625; 0.0625 / (0.0625 + 0.25) gives back 0.2.
        const double enterBurst = m_settings.burstLoss * leaveBurst / (1.0 - m_settings.burstLoss);
        lane.inBurst = lane.inBurst ? !chance(leaveBurst) : chance(enterBurst);
        if (lane.inBurst)
            return true;
    }
    return m_settings.randomLoss > 0.0 && chance(m_settings.randomLoss);
}

int Impairment::schedule(Lane &lane, uint64_t nowUs, size_t length, uint64_t arrivalUs[2])
{
    ++lane.counters.sent;
    if (m_settings.blackhole || lose(lane)) {
        ++lane.counters.lost;
        return 0;
    }
    uint64_t departUs = nowUs;
    if (m_settings.rateBytesPerSecond > 0) {
        const uint64_t startUs = std::max(nowUs, lane.busyUntilUs);
        // Turns the bottleneck's remaining time back into bytes: 10 ms at 1000000 bytes per second
        // is 10000 bytes queued.
        const uint64_t queuedBytes = (startUs - nowUs) * m_settings.rateBytesPerSecond / 1000000;
        if (queuedBytes + length > m_settings.queueBytes) {
            ++lane.counters.queueDrops;
            return 0;
        }
        lane.busyUntilUs = startUs + length * 1000000 / m_settings.rateBytesPerSecond;
        departUs = lane.busyUntilUs;
    }
    uint64_t arrival = departUs + uint64_t(m_settings.oneWayDelayMs) * 1000;
    if (m_settings.reorder > 0.0 && chance(m_settings.reorder)) {
        arrival += uint64_t(m_settings.reorderDelayMs) * 1000;
        ++lane.counters.reordered;
    }
    const int copies = m_settings.duplicate > 0.0 && chance(m_settings.duplicate) ? 2 : 1;
    if (copies == 2)
        ++lane.counters.duplicated;
    if (m_settings.jitterMs > 0)
        arrival += std::uniform_int_distribution<uint64_t>(0, uint64_t(m_settings.jitterMs) * 1000)(m_random);
    // The second copy trails the first by 1 ms.
    for (int i = 0; i < copies; ++i)
        arrivalUs[i] = arrival + uint64_t(i) * 1000;
    return copies;
}

} // namespace tunnel_testing

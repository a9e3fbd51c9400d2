/*
 * Turns growing byte counters into rates by remembering the last counter and time of each key.
 */
#include "nas_pc/pages/sync/sync_rate_meter.h"

qint64 bytesPerSecond(qint64 previous, qint64 current, qint64 elapsedMs)
{
    // A counter that fell, as after a restart, or a time that did not advance gives 0 instead of a
    // negative rate or a division by zero.
    if (elapsedMs <= 0 || current <= previous)
        return 0;
    // Multiplied first to keep precision: 3000 bytes in 2000 ms give 1500.
    return (current - previous) * 1000 / elapsedMs;
}

qint64 SyncRateMeter::sample(const QString &key, qint64 counter, qint64 timeMs)
{
    const auto found = m_samples.constFind(key);
    // The first sample of a key has nothing to compare with and gives 0; it must be read before
    // the insert below replaces it.
    const qint64 rate = found == m_samples.cend() ? 0 : bytesPerSecond(found->counter, counter, timeMs - found->timeMs);
    m_samples.insert(key, {counter, timeMs});
    return rate;
}

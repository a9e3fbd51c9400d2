#pragma once

// Transfer rates from the sync engine's growing byte counters: each counter
// remembers its last sample, and a rate is the growth since then over the
// time that really passed between the two samples.
#include <QHash>
#include <QString>

// Bytes per second of a counter that went from `previous` to `current` in
// `elapsedMs` milliseconds, truncated; 0 when no time passed or the counter
// did not grow (a counter that fell was reset by the engine).
qint64 bytesPerSecond(qint64 previous, qint64 current, qint64 elapsedMs);

class SyncRateMeter
{
public:
    // Records `counter` at `timeMs` under `key` and gives the rate since the
    // key's last sample; 0 for a key's first sample.
    qint64 sample(const QString &key, qint64 counter, qint64 timeMs);
    void clear() { m_samples.clear(); }

private:
    struct Sample
    {
        qint64 counter = 0;
        qint64 timeMs = 0;
    };
    QHash<QString, Sample> m_samples;
};

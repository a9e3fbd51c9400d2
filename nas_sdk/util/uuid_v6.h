#pragma once

#include <QMutex>
#include <QUuid>

#include <chrono>

// Time-ordered UUIDs of version 6 (RFC 9562): the 60-bit count of 100 ns
// intervals since 1582-10-15, most significant bits first, then a random clock
// sequence and node. One generator never repeats or goes back on a count, so
// its UUIDs sort in creation order even within one clock tick.
class UuidV6Generator
{
public:
    QUuid next(std::chrono::system_clock::time_point now);

private:
    QMutex m_mutex;
    quint64 m_lastTicks = 0;
};

// The process-wide generator at the current time.
QUuid createUuidV6();

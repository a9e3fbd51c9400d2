/*
 * Turns a time into a tick count above the last one given out and packs it, with random bits
 * behind it, into the 16 bytes of a UUID.
 */
#include "nas_sdk/util/uuid_v6.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <array>

namespace {

// 100 ns intervals between 1582-10-15 (the Gregorian epoch of UUIDs) and 1970-01-01.
constexpr quint64 gregorianToUnixTicks = 0x01B21DD213814000ULL;

} // namespace

QUuid UuidV6Generator::next(std::chrono::system_clock::time_point now)
{
    using Ticks = std::chrono::duration<qint64, std::ratio<1, 10'000'000>>;
    const auto sinceUnix = std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count();
    // For a time before 1970 the count is negative; the unsigned sum wraps around to the right
    // value, and the mask keeps 60 bits.
    quint64 ticks = (gregorianToUnixTicks + quint64(sinceUnix)) & 0x0FFF'FFFF'FFFF'FFFFULL;
    {
        QMutexLocker lock(&m_mutex);
        // Calls within one tick, or after the system clock was set back, continue from the last
        // count: with 1000 stored, a call at 998 gets 1001. Comparing and storing under one lock
        // keeps two threads from taking the same count.
        if (ticks <= m_lastTicks)
            ticks = m_lastTicks + 1;
        m_lastTicks = ticks;
    }

    std::array<uchar, 16> bytes{};
    // time_high (32) | time_mid (16) | version (4) time_low (12)
    qToBigEndian<quint64>(((ticks >> 12) << 16) | 0x6000 | (ticks & 0x0FFF), bytes.data());
    // variant (2) clock_seq (14) | node (48)
    const quint64 random = QRandomGenerator::system()->generate64();
    // The mask clears the top two bits and the OR sets them to binary 10, leaving 62 random bits.
    qToBigEndian<quint64>((random & 0x3FFF'FFFF'FFFF'FFFFULL) | 0x8000'0000'0000'0000ULL, bytes.data() + 8);
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

QUuid createUuidV6()
{
    static UuidV6Generator generator;
    return generator.next(std::chrono::system_clock::now());
}

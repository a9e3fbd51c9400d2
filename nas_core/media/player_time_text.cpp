/*
 * Splits a microsecond count into clock fields by integer division.
 */
#include "nas_core/media/player_time_text.h"

QString playerTimeText(qint64 microseconds)
{
    const qint64 hours = microseconds / 3'600'000'000;
    // Whole minutes less those in the hours: 3725 s is 62 minutes, less 60 leaves 2.
    const qint64 minutes = microseconds / 60'000'000 - 60 * hours;
    const qint64 seconds = microseconds / 1'000'000 - 60 * (microseconds / 60'000'000);
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    const QString minutesAndSeconds = twoDigits(minutes) + u':' + twoDigits(seconds);
    return hours > 0 ? QString::number(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

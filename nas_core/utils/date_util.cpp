/*
 * Breaks a duration into units by integer division and builds either translated words or a clock
 * text. Remainders go through one helper, so they are not negative even when the input is.
 */
#include "nas_core/utils/date_util.h"

#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"

namespace {

qint64 floorMod(qint64 value, qint64 divisor)
{
    // C++ gives a remainder the sign of the dividend, so the divisor is added and the result
    // reduced again: for -1 and 60 it is -1, then 59.
    return ((value % divisor) + divisor) % divisor;
}

QString pad2(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString DateUtil::formatDurationSecond(std::optional<qint64> seconds)
{
    if (!seconds)
        return {};
    const auto &time = nas_file_manager::i18n::t().time();
    // 93784 seconds give 1 day, 2 hours and 3 minutes. Units that come out as 0 add nothing to the
    // parts, so an input below 60 leaves the list empty.
    const qint64 days = *seconds / 86400;
    const qint64 hours = floorMod(*seconds, 86400) / 3600;
    const qint64 minutes = floorMod(*seconds, 3600) / 60;
    QStringList parts;
    if (days > 0)
        parts << QString::number(days) << time.day(days);
    if (hours > 0)
        parts << QString::number(hours) << time.hour(hours);
    if (minutes > 0)
        parts << QString::number(minutes) << time.minute(minutes);
    return nas::i18n::joinWords(parts);
}

QString DateUtil::intToDuration(qint64 seconds)
{
    return pad2(seconds / 3600) + QLatin1Char(':') + pad2(floorMod(seconds, 3600) / 60) + QLatin1Char(':')
           + pad2(floorMod(seconds, 60));
}

QString DateUtil::formatDuration(std::chrono::milliseconds duration)
{
    // The cast cuts towards zero and does not round: 61999 ms count as 61 seconds and give
    // "01:01".
    const qint64 totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return pad2(totalSeconds / 60) + QLatin1Char(':') + pad2(floorMod(totalSeconds, 60));
}

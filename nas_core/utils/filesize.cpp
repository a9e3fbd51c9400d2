/*
 * Formats byte counts and remaining transfer times as short display texts. The text overload
 * parses its input and leaves the formatting to the numeric one; nothing is kept between calls.
 */
#include "nas_core/utils/filesize.h"

#include "nas_sdk/log/log.h"

#include <array>
#include <cmath>

QString filesize(qint64 size)
{
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    static constexpr std::array<const char *, 5> kUnits{" KB", " MB", " GB", " TB", " PB"};
    std::size_t unit = 0;
    double divisor = 1024.0;
    // Stops at the last unit, so the index stays inside kUnits; 1048576 moves up once and gives
    // "1.00 MB".
    while (unit + 1 < kUnits.size() && double(size) >= divisor * 1024.0) {
        divisor *= 1024.0;
        ++unit;
    }
    return QString::number(double(size) / divisor, 'f', 2) + QLatin1String(kUnits[unit]);
}

std::optional<QString> filesize(QStringView size)
{
    bool ok = false;
    const qint64 value = size.toLongLong(&ok);
    if (!ok) {
        Log::e(QStringLiteral("Can not parse the size parameter: ") + size.toString());
        return std::nullopt;
    }
    return filesize(value);
}

QString timeLeft(qint64 amount, double rate)
{
    if (rate == 0)
        return {};
    const double quotient = double(amount) / rate;
    if (!std::isfinite(quotient))
        return {};
    const qint64 seconds = qint64(quotient);
    // Both limits are exclusive: exactly 3600 seconds still reads "60:00".
    if (seconds > 86400)
        return QString::number(seconds / 86400) + QStringLiteral("天");
    if (seconds > 3600)
        return QString::number(seconds / 3600) + QStringLiteral("小时");
    const auto pad = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // The % operator takes the sign of the dividend; this keeps the remainder within 0 to 59, so
    // -5 gives 55.
    const qint64 remainder = ((seconds % 60) + 60) % 60;
    return pad(seconds / 60) + QLatin1Char(':') + pad(remainder);
}

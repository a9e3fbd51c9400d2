/*
 * Turns an interface rate in bits into a short byte rate text, scaling by 1024 up to TB.
 */
#include "nas_pc/pages/setting/speed_converter.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

QString SpeedConverter::formatBytes(qint64 rate)
{
    if (rate < 1)
        return QStringLiteral("0 B");
    static const std::array<const char *, 5> units{"B", "KB", "MB", "GB", "TB"};
    double value = double(rate) / 8;
    std::size_t unit = 0;
    while (value >= 1024 && unit < units.size() - 1) {
        value /= 1024;
        ++unit;
    }
    // Halves away from zero, as the device's own app rounds.
    const double rounded = std::round(value * 100) / 100;
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    QString number = QString::number(rounded, 'f', 2);
    // Just the zeros that end the two decimals go, with the point if no decimal is left: "1024.00"
    // becomes "1024".
    number.remove(trailingZeros);
    return number + u' ' + QLatin1String(units[unit]) + QStringLiteral("/S");
}

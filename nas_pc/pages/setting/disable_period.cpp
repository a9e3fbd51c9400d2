/*
 * Works out the local midnight that ends the day written in a text, and compares the clock with
 * it. Both checks go through removableFrom(), so they agree on which texts are readable and on the
 * midnight they use.
 */
#include "nas_pc/pages/setting/disable_period.h"

#include "nas_sdk/util/clock.h"

namespace DisablePeriod {

namespace {

QDateTime now()
{
    return toLocalDateTime(Clock::current()->now());
}

// The date as written, of "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or the ISO form
// with "T" (and perhaps fractions or a zone).
std::optional<QDate> writtenDate(const QString &text)
{
    QString iso = text.trimmed();
    // Only the separator is replaced: "2024-03-01 23:59:00" becomes "2024-03-01T23:59:00". A bare
    // date has ten characters and passes unchanged.
    if (iso.size() > 10 && iso[10] == u' ')
        iso[10] = u'T';
    // The full parse only proves that the text is valid. The day comes from the first ten
    // characters, so a zone cannot move it: "2024-03-01T23:30:00Z" stays 1 March everywhere.
    const QDateTime dateTime = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (dateTime.isValid())
        return QDate::fromString(iso.left(10), Qt::ISODate);
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

std::optional<QDateTime> removableFrom(const QString &forbidTime)
{
    const std::optional<QDate> day = writtenDate(forbidTime);
    if (!day)
        return std::nullopt;
    // "2024-03-01 23:59:00" gives 2 March, 00:00 local time; the hour in the text plays no part.
    return QDateTime(day->addDays(1), QTime(0, 0), Qt::LocalTime);
}

bool checkIfPastMidnight(const QString &forbidTime)
{
    const std::optional<QDateTime> midnight = removableFrom(forbidTime);
    // The comparison is strict, so at midnight exactly the answer is still false.
    return midnight && now() > *midnight;
}

int calculateRemainingHours(const QString &forbidTime)
{
    const std::optional<QDateTime> midnight = removableFrom(forbidTime);
    const QDateTime current = now();
    if (!midnight || current > *midnight)
        return 0;
    // Integer division drops the started day: 5 hours left give 0 whole days and return 1, and 50
    // hours give 2 and also return 1. At midnight exactly the difference is 0, which returns 1 as
    // well, in step with checkIfPastMidnight().
    const qint64 wholeDays = current.msecsTo(*midnight) / (24 * 60 * 60 * 1000);
    return wholeDays >= 1 ? 1 : int(wholeDays) + 1;
}

} // namespace DisablePeriod

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// When a disabled user may be removed: from the first local midnight after
// the calendar day on which it was disabled. "Now" is the process clock's.
namespace DisablePeriod {

// That midnight for a device date-time text ("2024-03-01 23:59:00"); nothing
// when the text is not a date-time.
std::optional<QDateTime> removableFrom(const QString &forbidTime);

// The current time is past that midnight; false for an unreadable text.
bool checkIfPastMidnight(const QString &forbidTime);

// Whole days left before that midnight, counting a started day as one: 0
// once it has passed (and for an unreadable text), else 1.
int calculateRemainingHours(const QString &forbidTime);

} // namespace DisablePeriod

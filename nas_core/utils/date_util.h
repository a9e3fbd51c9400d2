#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Duration texts.
class DateUtil
{
public:
    // "1 Day 2 Hours 3 Minutes" in the interface language ("1天2小时3分" in Chinese);
    // seconds are dropped; "" when absent.
    static QString formatDurationSecond(std::optional<qint64> seconds);
    // "hh:mm:ss", hours not limited to 24.
    static QString intToDuration(qint64 seconds);
    // "mm:ss", minutes not limited to 60.
    static QString formatDuration(std::chrono::milliseconds duration);
};

#pragma once

#include <QString>

// The device reports interface rates in bits per second; the page shows bytes.
struct SpeedConverter
{
    // "0 B" below 1; else "12.5 KB/S": two decimals without trailing zeros,
    // the unit chosen before rounding.
    static QString formatBytes(qint64 rate);
};

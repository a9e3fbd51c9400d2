#pragma once

#include <QElapsedTimer>

// The time since `timer` started, in milliseconds.
inline double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

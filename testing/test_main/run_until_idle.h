// Runs the event loop until nothing is left to do: every socket waits for its
// peer and nothing is queued. For checks of what a stalled transfer holds; a
// guard of real time ends it in any case.
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>

inline void runUntilIdle()
{
    QEventLoop loop;
    const QDeadlineTimer guard(20'000);
    for (int idleRounds = 0; idleRounds < 20 && !guard.hasExpired();)
        idleRounds = loop.processEvents(QEventLoop::AllEvents) ? 0 : idleRounds + 1;
}

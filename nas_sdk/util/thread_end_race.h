#pragma once

// A suspended wait that ends at the first of two events: what it waits for, or
// the end of its thread's event loop. The later of the two finds it woken and
// does nothing.
#include <QObject>

#include <coroutine>

struct ThreadEndRace
{
    std::coroutine_handle<> waiting;
    QMetaObject::Connection end; // to the thread's end
    bool woken = false;
    bool threadEnded = false;

    // True for the first caller only, which is then to resume the wait.
    bool claim(bool byThreadEnd)
    {
        if (woken)
            return false;
        woken = true;
        threadEnded = byThreadEnd;
        QObject::disconnect(end);
        return true;
    }
};

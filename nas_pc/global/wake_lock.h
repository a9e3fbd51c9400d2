#pragma once

#include <qcoro/qcorotask.h>

// Keeps the screen awake for the rest of the run, through the desktop's
// screen-saver service on the session bus. Without the service it logs why
// and completes; start-up goes on either way.
class WakeLock
{
public:
    static QCoro::Task<> enable();
};

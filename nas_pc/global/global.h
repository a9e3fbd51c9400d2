#pragma once

#include <qcoro/qcorotask.h>

// The global initialisation: everything the pages rely on, in place before
// the first page is built. Runs once, on the main UI thread.
class Global
{
public:
    // Completes when every awaited step has; fails with the error of a step
    // that failed (the transfer workers not starting).
    static QCoro::Task<> init();
};

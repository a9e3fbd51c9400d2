#pragma once

// The signals by which the desktop asks a program to end (SIGTERM when the
// session logs out or a service stops it, SIGHUP when its terminal goes),
// turned into an ordinary end on the main thread: the transfers stop at a
// stored point and the task store closes, as when the window is closed.
#include <QObject>

#include <functional>

// Calls `end` on the calling (main) thread, in its event loop, for each SIGTERM
// and SIGHUP from now on, while `context` lives. The signal handler only writes
// to a pipe that the loop watches. Once per process.
void endOnQuitSignals(QObject *context, std::function<void()> end);

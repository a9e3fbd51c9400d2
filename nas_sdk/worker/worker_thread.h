#pragma once

#include <QString>

#include <functional>

// Starts a worker: a new thread named `name` (its debugging name, after which
// its log folder is named) that runs `entry` and then its own event loop. Keep
// what the entry builds in the thread's ThreadContext, so it lives as long as
// the thread. An error raised by `entry` is logged and the worker goes on.
// Workers run until the application object is destroyed, which stops them.
void startWorkerThread(const QString &name, std::function<void()> entry);

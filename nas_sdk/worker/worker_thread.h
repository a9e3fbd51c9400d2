#pragma once

#include <QString>

#include <functional>

// Starts a worker: a new thread named `name` (its debugging name, after which
// its log folder is named) that runs `entry` and then its own event loop. Keep
// what the entry builds in the thread's ThreadContext, so it lives as long as
// the thread. An error raised by `entry` is logged and the worker goes on.
// Workers run until the application object is destroyed, which stops them.
void startWorkerThread(const QString &name, std::function<void()> entry);

// Ends every worker now, the latest started first: a worker's last turn (and
// the teardown of its per-thread state) still reaches the workers it uses,
// which were started before it. The application object's end calls it.
void stopAllWorkers();

// Whether the workers are being stopped. From then on no worker takes new work
// or starts anything that would need one that has already ended.
bool workersAreStopping();

// Throws AssertionError "服务未启动" once the workers are stopping: a task that
// reaches a worker then is answered with it instead of being started.
void refuseWorkWhileStopping();

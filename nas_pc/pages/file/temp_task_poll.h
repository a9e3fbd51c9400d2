#pragma once

// Following a temporary task of the device (copy, move, delete, unzip): one
// request a second until it ends.
#include "nas_sdk/struct/file_task.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

enum class TempTaskOutcome {
    finished,  // the task reported "Finished"
    failed,    // the reply or the task record failed (toasted unless quiet)
    cancelled, // the task was cancelled on the device
    stopped,   // the caller asked to stop following
    timedOut,  // no "Finished" within the time allowed (toasted unless quiet)
};

struct TempTaskPoll
{
    QString taskId;
    // Each record, before its action is looked at.
    std::function<void(const SdkFormattingInfo &)> onRecord;
    // Checked after each pass; true ends the loop.
    std::function<bool()> stopRequested;
    // How long to wait after "Finished" before reporting it.
    std::chrono::milliseconds finishedDelay{0};
    // The loop gives up after this time without "Finished"; none: never.
    std::optional<std::chrono::milliseconds> timeLimit;
    // No toast at any end: a task the user left running, followed unseen.
    bool quiet = false;
};

inline constexpr std::chrono::seconds kTempTaskPollInterval{1};

QCoro::Task<TempTaskOutcome> pollTempTask(TempTaskPoll poll);

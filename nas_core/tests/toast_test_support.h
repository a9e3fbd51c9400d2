#pragma once

// The toasts a test window showed, in order: each is read, then its time
// passes on the virtual clock so that the next one comes up.
#include "nas_core/toast/toast_queue.h"
#include "nas_sdk/util/virtual_clock.h"
#include "runtime_test_support.h"

#include <QStringList>

#include <chrono>

// `step` is how far the clock moves between looks; it must not skip a whole
// toast. One shown longer than a step is read once.
inline QStringList takeShownToasts(ToastQueue &toasts, VirtualClock &clock, std::chrono::milliseconds step)
{
    QStringList shown;
    std::optional<QString> seen;
    int waitingThen = 0;
    while (const std::optional<QString> current = toasts.current()) {
        // A toast longer than a step is seen again; the next one, even with
        // the same text, has left the queue behind it.
        if (current != seen || toasts.waiting() < waitingThen)
            shown.append(*current);
        seen = current;
        waitingThen = toasts.waiting();
        clock.advance(step);
        drainEvents();
    }
    return shown;
}

#pragma once

// The toasts a test window showed, in order: each is read, then its time
// passes on the virtual clock so that the next one comes up.
#include "nas_core/toast/toast_queue.h"
#include "nas_sdk/util/virtual_clock.h"
#include "runtime_test_support.h"

#include <QStringList>

#include <chrono>

// `shownFor` must cover the longest toast the test shows, or one is read twice.
inline QStringList takeShownToasts(ToastQueue &toasts, VirtualClock &clock, std::chrono::milliseconds shownFor)
{
    QStringList shown;
    while (const std::optional<QString> current = toasts.current()) {
        shown.append(*current);
        clock.advance(shownFor);
        drainEvents();
    }
    return shown;
}

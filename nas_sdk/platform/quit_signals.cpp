/*
 * Carries a signal out of its handler through a pipe to a socket notifier, which runs the callback
 * in the event loop.
 */
#include "nas_sdk/platform/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void noteSignal(int)
{
    // The write may change errno, which the interrupted code could be about to read.
    const int kept = errno;
    const char byte = 1;
    // Full: an end is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = kept;
}

} // namespace

void endOnQuitSignals(QObject *context, std::function<void()> end)
{
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and the drain loop stops
    // once it is empty.
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [end = std::move(end)] {
        char bytes[16];
        // Signals that arrive before the loop runs are merged: three bytes waiting lead to one
        // end().
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        end();
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

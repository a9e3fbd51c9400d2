#pragma once

// A page closed while the device calls it made on opening are on their way:
// in the turn that opened it, once they reached the device, once the device
// answered one of them, or once it answered all. The
// page's calls are held by the fake device until the moment comes; what is
// still held when the page has gone arrives afterwards, and virtual time runs
// on for the page's timers.
#include "connected_sdk_support.h"
#include "testing/test_main/flush_deletes.h"
#include "testing/test_main/real_time_guard.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

enum class CloseWhen { atOnce, beforeAnyReply, afterFirstReply, afterAllReplies };

inline constexpr CloseWhen closeMoments[] = {CloseWhen::atOnce, CloseWhen::beforeAnyReply, CloseWhen::afterFirstReply,
                                             CloseWhen::afterAllReplies};

inline std::string closeMomentName(const ::testing::TestParamInfo<CloseWhen> &info)
{
    switch (info.param) {
    case CloseWhen::atOnce:
        return "AtOnce";
    case CloseWhen::beforeAnyReply:
        return "BeforeAnyReply";
    case CloseWhen::afterFirstReply:
        return "AfterTheFirstReply";
    case CloseWhen::afterAllReplies:
        return "AfterAllReplies";
    }
    return "Unknown";
}

// Runs the event loop until nothing is left to do, or for a short while when
// an animation (a spinner) keeps it busy: the replies come over loopback.
inline void settleEvents()
{
    QEventLoop loop;
    const QDeadlineTimer guard(300 * realTimeGuardFactor);
    for (int idleRounds = 0; idleRounds < 20 && !guard.hasExpired();)
        idleRounds = loop.processEvents(QEventLoop::AllEvents) ? 0 : idleRounds + 1;
}

// Sends what the device holds until it holds nothing more, deleting what was
// given to deleteLater on the way, then lets a few seconds of virtual time pass.
inline void answerEverythingHeld()
{
    fixture::HttpServer &server = ConnectedSdk::instance().nas().device().server();
    do {
        settleEvents();
        flushDeletes();
        settleEvents();
    } while (server.releaseHeldReplies() > 0);
    for (int second = 0; second < 4; ++second) {
        ConnectedSdk::instance().clock().advance(std::chrono::seconds(1));
        settleEvents();
        flushDeletes();
    }
    server.releaseHeldReplies();
    settleEvents();
}

// Holds the replies of the device's `paths` ("/hollvue/fs/*"), runs `open`,
// runs `close` at `when`, then lets every reply arrive. False when the page's
// first call never reached a held path.
inline bool openThenClose(const QStringList &paths, CloseWhen when, const std::function<void()> &open,
                          const std::function<void()> &close)
{
    fixture::HttpServer &server = ConnectedSdk::instance().nas().device().server();
    for (const QString &path : paths)
        server.faults().inject(path, fixture::Fault::hold());
    open();
    bool reached = true;
    if (when != CloseWhen::atOnce) {
        reached = processEventsUntil([&server] { return server.heldReplyCount() > 0; });
        if (when == CloseWhen::afterFirstReply) {
            server.releaseHeldReplies(1);
            settleEvents();
        } else if (when == CloseWhen::afterAllReplies) {
            while (server.releaseHeldReplies() > 0)
                settleEvents();
        }
    }
    close();
    // The page goes as the turn that closed it ends, before any answer can reach it.
    flushDeletes();
    // What reaches the device from now on is answered at once.
    server.faults().clear();
    answerEverythingHeld();
    return reached;
}

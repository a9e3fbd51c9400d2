#include "nas_sdk/util/next_signal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<> waitForRename(QObject *sender)
{
    co_await NextSignal(sender, &QObject::objectNameChanged);
}

// As a caller does: the wait's frame is freed as soon as it has resumed.
QCoro::Task<> countRenames(QObject *sender, int *resumed)
{
    co_await waitForRename(sender);
    ++*resumed;
}

// Delivers the wake-ups that the sender's signals queued.
void deliverWakeUps(QObject *sender)
{
    QCoreApplication::sendPostedEvents(sender, QEvent::MetaCall);
}

TEST(NextSignal, ASignalEmittedTwiceInOneTurnResumesTheWaitOnce)
{
    QObject sender;
    int resumed = 0;
    QCoro::Task<> counting = countRenames(&sender, &resumed);
    sender.setObjectName(QStringLiteral("first"));
    sender.setObjectName(QStringLiteral("second"));
    EXPECT_EQ(resumed, 0) << "the wait resumed inside the emitter";

    // The second wake-up arrives after the wait has ended and its frame is freed.
    deliverWakeUps(&sender);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(counting.isReady());
}

TEST(NextSignal, AWaitStartedAfterAnEmissionWaitsForTheNextOne)
{
    QObject sender;
    int resumed = 0;
    sender.setObjectName(QStringLiteral("before"));
    QCoro::Task<> counting = countRenames(&sender, &resumed);
    deliverWakeUps(&sender);
    EXPECT_EQ(resumed, 0);

    sender.setObjectName(QStringLiteral("after"));
    deliverWakeUps(&sender);
    EXPECT_EQ(resumed, 1);
}

} // namespace

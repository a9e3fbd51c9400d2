#include "nas_sdk/util/next_signal.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<> waitForClose(QBuffer *sender)
{
    co_await NextSignal(sender, &QIODevice::aboutToClose);
}

// What the wait gave: 1 for the signal, 0 for a sender gone first.
QCoro::Task<> noteOutcome(QBuffer *sender, int *outcome)
{
    *outcome = (co_await NextSignal(sender, &QIODevice::aboutToClose)) ? 1 : 0;
}

// As a caller does: the wait's frame is freed as soon as it has resumed.
QCoro::Task<> countCloses(QBuffer *sender, int *resumed)
{
    co_await waitForClose(sender);
    ++*resumed;
}

// Emits the buffer's aboutToClose once.
void openAndClose(QBuffer &buffer)
{
    buffer.open(QIODevice::ReadOnly);
    buffer.close();
}

// Delivers the wake-ups that the sender's signals queued.
void deliverWakeUps(QObject *sender)
{
    QCoreApplication::sendPostedEvents(sender, QEvent::MetaCall);
}

TEST(NextSignal, ASignalEmittedTwiceInOneTurnResumesTheWaitOnce)
{
    QBuffer sender;
    int resumed = 0;
    QCoro::Task<> counting = countCloses(&sender, &resumed);
    openAndClose(sender);
    openAndClose(sender);
    EXPECT_EQ(resumed, 0) << "the wait resumed inside the emitter";

    // The second wake-up arrives after the wait has ended and its frame is freed.
    deliverWakeUps(&sender);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(counting.isReady());
}

TEST(NextSignal, AWaitStartedAfterAnEmissionWaitsForTheNextOne)
{
    QBuffer sender;
    int resumed = 0;
    openAndClose(sender);
    QCoro::Task<> counting = countCloses(&sender, &resumed);
    deliverWakeUps(&sender);
    EXPECT_EQ(resumed, 0);

    openAndClose(sender);
    deliverWakeUps(&sender);
    EXPECT_EQ(resumed, 1);
}

TEST(NextSignal, TheSignalEndsTheWaitAsASuccess)
{
    QBuffer sender;
    int outcome = -1;
    QCoro::Task<> waiting = noteOutcome(&sender, &outcome);
    openAndClose(sender);
    deliverWakeUps(&sender);
    EXPECT_EQ(outcome, 1);
    EXPECT_TRUE(waiting.isReady());
}

// A sender destroyed while it is awaited, before its signal or with its
// wake-up still queued: the wait ends as a failure, from the event loop, and
// its frame is freed (the sanitizers see a leak otherwise).
class NextSignalSenderGone : public ::testing::TestWithParam<bool>
{
};

TEST_P(NextSignalSenderGone, TheWaitEndsAsAFailure)
{
    const bool signalQueued = GetParam();
    auto *sender = new QBuffer;
    int outcome = -1;
    QCoro::Task<> waiting = noteOutcome(sender, &outcome);
    if (signalQueued)
        openAndClose(*sender);
    delete sender;
    EXPECT_EQ(outcome, -1) << "the wait resumed inside the sender's destructor";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(waiting.isReady());
}

INSTANTIATE_TEST_SUITE_P(Table, NextSignalSenderGone, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithItsSignalQueued" : "BeforeItsSignal"; });

} // namespace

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

} // namespace

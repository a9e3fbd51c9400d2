#pragma once

// The cloud pages against the fake device: the owner signed in, a window with
// its dialog host, the device's clock on the SDK's virtual time.
#include "connected_sdk_support.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>

class CloudEnvironment
{
public:
    CloudEnvironment();
    ~CloudEnvironment();

    static fixture::FakeDevice &device();
    static fixture::DeviceContent &content() { return device().content(); }
    static VirtualClock &clock() { return ConnectedSdk::instance().clock(); }

    QWidget &window() { return *m_window; }

    // The drive's account is bound on the device.
    static void bind(const char *panType);
    // A task of the drive on the device, in `status` (1 running, 2 waiting,
    // 10 stopped, 13 failed, 15 finished).
    static qint64 addTask(const char *panType, int status, const QString &updateTime = QStringLiteral("2024-05-01 10:00:00"));

    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return await(std::move(task));
    }
    // Waits until the registered drive controllers have their answers.
    static void settle();
    // Moves time on by `span` in steps of `step`, delivering what each step
    // queues and waiting for the controllers' answers.
    void advance(std::chrono::milliseconds span, std::chrono::milliseconds step = std::chrono::milliseconds(500));
    // Requests that reached the device call ("pan/getTaskList").
    static qsizetype requestsTo(const char *call);
    // Requests for the task list of `status` ("Active", "Finished" …).
    static qsizetype taskListReads(const QString &status);
    // Requests to any "pan" call.
    static qsizetype panRequests();
    // The body of the one request to `call` since the log was cleared.
    static QByteArray bodyOf(const char *call);
    static void clearLog();
    QStringList takeToasts();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<fixture::FixtureClock> m_deviceTime;
};

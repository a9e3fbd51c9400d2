#pragma once

// The download centre against the fake device: the owner signed in, a window
// with its dialog host, the device's clock on the SDK's virtual time, and a
// registered DownloadSdk.
#include "connected_sdk_support.h"
#include "testing/device/aria2_tasks.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class DownloadSdk;

class DownloadEnvironment
{
public:
    DownloadEnvironment();
    ~DownloadEnvironment();

    static fixture::FakeDevice &device();
    static fixture::DeviceContent &content() { return device().content(); }
    static VirtualClock &clock() { return ConnectedSdk::instance().clock(); }

    DownloadSdk &sdk() { return *m_sdk; }
    QWidget &window() { return *m_window; }

    // Adds an aria2 task on the device, in the owner's download folder.
    static void addTask(fixture::Aria2Seed seed);
    // Runs `task` to its end; time does not move.
    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return await(std::move(task));
    }
    // Moves time on by `span` in steps of `step`, delivering what each step
    // queues (answers from the device are waited for by the tests).
    void advance(std::chrono::milliseconds span, std::chrono::milliseconds step = std::chrono::milliseconds(500));
    // Requests that reached the device call ("aria2/getList").
    static qsizetype requestsTo(const char *call);
    // Every toast shown since the last call, in order.
    QStringList takeToasts();

private:
    std::unique_ptr<QWidget> m_window;
    DownloadSdk *m_sdk = nullptr;
    std::unique_ptr<fixture::FixtureClock> m_deviceTime;
};

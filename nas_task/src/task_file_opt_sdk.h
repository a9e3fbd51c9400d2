#pragma once

// The controller of the device's own file operations (copy, move, delete run
// by the device): polls its operation list, every 20 s while nothing runs and
// every 2 s while something does, and holds the figures that the file-operation
// dialogs show.
#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/file_task.h"
#include "nas_sdk/struct/file_types.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class TaskFileOptSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds idleInterval{20};
    static constexpr std::chrono::seconds busyInterval{2};

    explicit TaskFileOptSdk(QObject *parent = nullptr);
    ~TaskFileOptSdk() override;

    // Arms the first poll.
    void onInit();
    // Polls now and every 2 s: the file browser has started a device operation.
    void startTask();

    // Asks the device to cancel an operation; once it agreed, the operation
    // leaves the list at once (the next poll shows the device's view). The
    // failed reply otherwise, the operation kept.
    QCoro::Task<SdkResponse<QString>> cancelOperation(QString taskId);

    // A rate in kilobytes per second as a size per second ("1.46 KB/s"); "" for 0.
    static QString formatBytes(double rate);

    std::chrono::seconds refreshInterval() const { return m_refreshInterval; }

    // Set by the file browser while it follows one operation.
    Observable<int> progress{0};
    Observable<double> speed{0.0};
    Observable<int> remaining{0};
    FileOptType optType = FileOptType::copying;
    bool stop = false;
    // The device's running operations, without those about to be cancelled.
    Observable<QList<SdkFormattingInfo>> operations;

private:
    void schedule();
    void scheduleRefreshTask();
    QCoro::Task<> reloadTaskStatus();

    std::unique_ptr<QObject> m_refreshTimer; // its deletion cancels the pending poll
    std::chrono::seconds m_refreshInterval = idleInterval;
    // A poll is on its way: no second one starts, so that answers cannot cross;
    // a poll asked for meanwhile runs once after it, so the last answer is the newest.
    bool m_polling = false;
    bool m_pollAgain = false;
};

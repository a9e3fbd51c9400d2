#pragma once

// The download centre's controller: the device's aria2 tasks with their one
// 3 s poll, the m3u8 captures with their repeated read, and the aria2 deletes.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/api/aria2.h"
#include "nas_sdk/struct/aria2.h"
#include "nas_sdk/struct/m3u8.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

class StrategyModel;
class UserRepository;

class DownloadSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kPollInterval{3};
    // A table starts the poll this long after its own first read.
    static constexpr std::chrono::seconds kPollStartDelay{2};
    static constexpr std::chrono::seconds kM3u8Pause{2};

    explicit DownloadSdk(QObject *parent = nullptr);
    // The controller closes: the poll stops with it.
    ~DownloadSdk() override;

    // The `type` of the next list read: "active", "waiting" or "stopped".
    QString listType = QStringLiteral("active");
    ObservableList<SdkAria2ListItem> downloadingList; // active, paused, waiting
    ObservableList<SdkAria2ListItem> waitingList;     // paused, waiting
    ObservableList<SdkAria2ListItem> completedList;   // complete, error, removed; newest first
    Observable<qint64> numActive{0};
    Observable<qint64> numWaiting{0};
    Observable<qint64> numStoppedTotal{0};
    // The aria2 delete confirmation's choice: true KEEPS the downloaded data
    // on the device. (The m3u8 remove confirmation has a flag of its own,
    // ::deleteNas(), where true deletes.)
    Observable<bool> deleteNas{true};
    // While set, each successful m3u8 read is followed by another.
    bool m3u8Polling = false;
    ObservableList<SdkM3u8Item> m3u8ActiveList; // start, complete, pending, stop; newest first
    ObservableList<SdkM3u8Item> m3u8DoneList;   // done, error; newest first

    QString uname() const;
    // The device's "sniffDown" switch (on when no switches are registered).
    bool isSniffDownEnabled() const;

    // One read of the aria2 list; it replaces the three lists and counters.
    // Of overlapping reads, the answer to the one started last is kept.
    QCoro::Task<> getAri2List();
    // Starts the one process-wide 3 s poll, replacing a running one. A tick
    // that finds a read on its way lets it be.
    void loopAria2List();
    static void stopTimer();
    static bool isPolling();
    // A list read is on its way.
    bool isReadingAria2() const { return m_aria2ReadsOnTheirWay > 0; }

    // One read of the m3u8 captures, repeated 2 s after each successful answer
    // while m3u8Polling is set. A request while a repetition runs joins it.
    QCoro::Task<> getM3u8List();

    // The device path of what a task downloaded, relative to the user's
    // space; nothing when the task has no folder or file of its own.
    std::optional<QString> getRemovePath(const SdkAria2ListItem &item) const;

    // `deleteNas` is the confirmation's value: true keeps the data.
    QCoro::Task<> deleteAria2Task(QString gid, SdkAria2ListItem item, bool deleteNas);
    QCoro::Task<> deleteCompletedAria2Task(QString gid, SdkAria2ListItem item, bool deleteNas);
    QCoro::Task<> deleteCompletedAria2Tasks(std::vector<SdkAria2ListItem> items, bool deleteNas);

private:
    void pollTick();
    void applyAria2List(const std::vector<SdkAria2ListItem> &items);
    QCoro::Task<bool> readM3u8Once();
    QCoro::Task<> deleteOne(ObservableList<SdkAria2ListItem> &list, QString gid, SdkAria2ListItem item,
                            bool keepOnDevice, bool finished);
    // After the device's answer to a delete: the data removal the box asked
    // for, then the box cleared again and the toast; or the error's toast.
    QCoro::Task<> afterDelete(NasAria2::Plain reply, std::vector<SdkAria2ListItem> items, bool keepOnDevice);
    // The removal paths of the items that have one, in order.
    QStringList removePaths(const std::vector<SdkAria2ListItem> &items) const;
    QCoro::Task<> removeDeviceData(QStringList paths);

    UserRepository *m_userRepository;
    StrategyModel *m_strategyModel;
    quint64 m_aria2Reads = 0; // reads started
    int m_aria2ReadsOnTheirWay = 0;
    bool m_m3u8Repeating = false;
};

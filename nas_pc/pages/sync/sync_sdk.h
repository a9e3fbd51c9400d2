#pragma once

// The sync page's controller: while the page is shown it polls the device's
// sync engine, merges the engine's folders, summaries, scan events, transfer
// counters and connections into one list of folder records, and computes each
// folder's send and receive rates from the engine's byte counters.
#include "nas_core/observable/observable_list.h"
#include "nas_pc/pages/sync/sync_rate_meter.h"
#include "nas_sdk/struct/very_sync.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <chrono>

class DiskRepository;
class UserRepository;

class SyncSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollSeconds = 4;
    static constexpr int kPollSecondsAfterError = 10;

    explicit SyncSdk(QObject *parent = nullptr);
    ~SyncSdk() override;

    // Loads the disk list once more (whether the device has one disk or more).
    void onInit();

    // Polls every pollIntervalSeconds; a tick that meets a running poll is skipped.
    // Stopping leaves a poll on its way to end by itself.
    void startPolling();
    void stopPolling();
    bool isPolling() const;

    // One poll; completes when it, and a poll it chains, has ended.
    QCoro::Task<> getVerySync();
    // A poll now, or one more at the end of the running poll.
    QCoro::Task<> refreshNow();
    // Drops a removed folder from the list.
    void removeFolder(const QString &id);

    DiskRepository *diskRepository() const { return m_diskRepository; }
    UserRepository *userRepository() const;

    ObservableList<SdkVerySyncListItem> folderList;
    QList<SdkVerySyncSummaryItemData> summaryList;
    QList<SdkVerySyncConnectionsSubData> connectionList;
    bool isRequesting = false;
    bool manualRefreshPending = false;
    // The last poll could not read the folder list.
    bool lastPollFailed = false;
    int pollIntervalSeconds = kPollSeconds;

signals:
    // A poll has ended, its list (when it could read one) in place.
    void pollEnded();

private:
    struct PollInputs
    {
        QHash<QString, SdkVerySyncSummaryItemData> summaries;
        QList<SdkVerySyncEventItemData> scanEvents;
        QHash<QString, SdkVerySyncProgressData> counters;
        QHash<QString, SdkVerySyncConnectionsSubData> connections;
        qint64 timeMs = 0;
    };
    enum class PollOutcome { completed, notSignedIn, failed };
    // The steps of one poll; the list stays when the folder list could not be read.
    QCoro::Task<PollOutcome> pollOnce();
    // After a failed poll: the longer period from now on.
    void backOff();
    void mergeFolder(SdkVerySyncListItem &folder, const PollInputs &inputs);
    void mergeRates(SdkVerySyncListItem &folder, const SdkVerySyncProgressData &counters, qint64 timeMs);
    static void mergePeers(SdkVerySyncListItem &folder, const PollInputs &inputs);
    bool stopsForFullDisk();

    DiskRepository *m_diskRepository = nullptr;
    // The running poll timer (the context of its repeats); none while not polling.
    QPointer<QObject> m_pollTimer;
    SyncRateMeter m_rates;
    qint64 m_lastPollTimestamp = 0;
};

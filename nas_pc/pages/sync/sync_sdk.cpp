/*
 * Runs one poll at a time against the sync engine and joins five answers into one list of folder
 * records. A timer tick, refreshNow or a direct caller enters getVerySync, which turns others away
 * through isRequesting, awaits pollOnce and then decides whether to stop, slow down or poll once
 * more. pollOnce reads connections, events, counters, summaries and folders in that order; the
 * first four may fail without ending the poll, while a failed folder list leaves the old list in
 * place. The controller can be deleted during an await, so a QPointer is checked before members
 * are touched again.
 */
#include "nas_pc/pages/sync/sync_sdk.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"

#include <QPointer>
#include <QRandomGenerator>


using namespace Qt::StringLiterals;

namespace {

qint64 clockMs()
{
    // Reads the same clock that drives the poll timer, so ticks and measured rates agree on
    // virtual time too.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current()->now().time_since_epoch()).count();
}

// A number from 1 to 9 for the poll's trace line, so that two lines of one second tell apart.
int generateRandomNumber()
{
    // The upper bound is exclusive: 10 gives 9 at most.
    return QRandomGenerator::global()->bounded(1, 10);
}

} // namespace

// The locator takes over the repository; the class keeps a plain pointer and does not delete it.
// The timestamp starts at now, so that the first trace line shows the seconds since construction,
// not since the epoch.
SyncSdk::SyncSdk(QObject *parent)
    : QObject(parent)
    , m_diskRepository(Locator::instance().put(std::make_unique<DiskRepository>()))
    , m_lastPollTimestamp(clockMs())
{
}

SyncSdk::~SyncSdk() = default;

UserRepository *SyncSdk::userRepository() const
{
    return NasSdk::userRepository();
}

void SyncSdk::onInit()
{
    m_diskRepository->getDiskList();
}

void SyncSdk::startPolling()
{
    // One timer at a time: starting one cancels the other.
    delete m_pollTimer.data();
    // A bare QObject that serves as the context of the repeats; as a child of the controller it
    // goes away with it.
    auto *timer = new QObject(this);
    m_pollTimer = timer;
    const QPointer<SyncSdk> self(this);
    // The period is read here once: a later change of pollIntervalSeconds takes effect at the next
    // startPolling.
    Clock::current()->repeat(std::chrono::seconds(pollIntervalSeconds), timer, [self] {
        if (!self)
            return;
        if (self->isRequesting) {
            Log::e(u"上次请求的数据还没有处理完，跳过本次轮询"_s);
            return;
        }
        self->getVerySync();
    });
}

void SyncSdk::stopPolling()
{
    // Works without a timer as well, since deleting null does nothing. The QPointer turns null by
    // itself, which is what isPolling reads.
    delete m_pollTimer.data();
    // A poll on its way keeps isRequesting until it ends, so that coming back
    // meanwhile starts no second poll beside it.
    manualRefreshPending = false;
    Log::e(u"停止轮询"_s);
}

bool SyncSdk::isPolling() const
{
    return !m_pollTimer.isNull();
}

QCoro::Task<> SyncSdk::refreshNow()
{
    if (!isRequesting) {
        Log::e(u"没有正在请求处理请求，立即执行请求"_s);
        co_await getVerySync();
        co_return;
    }
    Log::e(u"如果正在处理请求，标记为在添加文件，并等待处理完在请求"_s);
    // A flag, not a count: several refreshes during one poll ask for a single further one. The
    // caller's await ends here, before that poll has run.
    manualRefreshPending = true;
}

void SyncSdk::removeFolder(const QString &id)
{
    for (int i = 0; i < folderList.size(); ++i) {
        if (folderList.at(i).id() == id) {
            // Leaves at once, because the indexes have shifted. An unknown id changes nothing.
            folderList.removeAt(i);
            return;
        }
    }
}

bool SyncSdk::stopsForFullDisk()
{
    // The status comes from the client's user record, not from the engine's answers, so it is as
    // fresh as the last read of that record.
    const UserRepository *users = userRepository();
    if (!users || users->syncStatus() != u"stop")
        return false;
    Log::i(u"磁盘已满，不在请求数据"_s);
    stopPolling();
    return true;
}

QCoro::Task<> SyncSdk::getVerySync()
{
    if (isRequesting) {
        Log::d(u"请求正在处理，跳过当前请求"_s);
        co_return;
    }
    // Set before the first await, so that a tick or refresh arriving meanwhile sees the poll.
    isRequesting = true;
    const QPointer<SyncSdk> self(this);
    auto poll = pollOnce();
    const PollOutcome outcome = co_await std::move(poll);
    if (!self)
        co_return;
    // Cleared before the signal, so that a handler asking for a refresh gets a poll at once
    // instead of a pending flag.
    isRequesting = false;
    // Being signed out counts as failed here too, though it does not slow the polling.
    lastPollFailed = outcome != PollOutcome::completed;
    emit pollEnded();
    if (outcome == PollOutcome::notSignedIn)
        co_return;
    // Must come before the failure branch: backOff would restart the timer of an engine known to
    // be stopped.
    if (stopsForFullDisk())
        co_return;
    // A pending refresh stays marked after a failure and is served after the next completed poll,
    // unless stopPolling drops it.
    if (outcome == PollOutcome::failed) {
        backOff();
        co_return;
    }
    if (manualRefreshPending) {
        // Cleared before the nested poll, which otherwise would chain another one without end.
        manualRefreshPending = false;
        Log::e(u"手动触发，立即请求数据"_s);
        co_await getVerySync();
    }
}

void SyncSdk::backOff()
{
    // startPolling below reads this value and begins a new period, so the next tick falls ten
    // seconds after the failure.
    pollIntervalSeconds = kPollSecondsAfterError;
    // Only a running polling is slowed down: a page left meanwhile stays without one.
    if (isPolling())
        startPolling();
}

QCoro::Task<SyncSdk::PollOutcome> SyncSdk::pollOnce()
{
    const QPointer<SyncSdk> self(this);
    const UserRepository *users = userRepository();
    if (!users || !users->isLogin()) {
        Log::i(u"还未登录"_s);
        co_return PollOutcome::notSignedIn;
    }
    PollInputs inputs;

    auto connectionsCall = NasSync::getVerySyncSystemConnections();
    const auto connections = co_await std::move(connectionsCall);
    if (!self)
        co_return PollOutcome::failed;
    // A failed call keeps the connections of an earlier poll, and the merge goes on with those.
    if (connections.status())
        connectionList = connections.data().connections().items;
    for (const SdkVerySyncConnectionsSubData &connection : std::as_const(connectionList))
        inputs.connections.insert(connection.id(), connection);

    auto eventsCall = NasSync::getGlobalEventsList();
    const auto events = co_await std::move(eventsCall);
    if (!self)
        co_return PollOutcome::failed;
    if (events.status()) {
        for (const SdkVerySyncEventItemData &event : events.data()) {
            // Appended in the order of the answer; mergeFolder relies on it when it searches from
            // the back.
            if (event.type() == u"FolderScanProgress")
                inputs.scanEvents.append(event);
        }
    }

    auto countersCall = NasSync::getVerySyncProgressData();
    const auto counters = co_await std::move(countersCall);
    if (!self)
        co_return PollOutcome::failed;
    if (counters.status()) {
        for (const SdkVerySyncProgressData &entry : counters.data().items) {
            // With 5000 bytes sent in total, nothing being sent now and nothing received, the
            // entry is dropped; one received byte would keep it. A dropped entry leaves the
            // folder's last samples alone, so its next rate spans the longer gap.
            if ((entry.totalOutgoing() > 0 && entry.sending() > 0) || entry.totalIncoming() > 0)
                inputs.counters.insert(entry.id(), entry);
        }
    }

    auto summaryCall = NasSync::getVerySyncSummary();
    const auto summary = co_await std::move(summaryCall);
    if (!self)
        co_return PollOutcome::failed;
    if (summary.status())
        summaryList = summary.data().items;
    for (const SdkVerySyncSummaryItemData &entry : std::as_const(summaryList))
        inputs.summaries.insert(entry.id(), entry);

    auto foldersCall = NasSync::getVerySyncFolders();
    const auto folders = co_await std::move(foldersCall);
    if (!self)
        co_return PollOutcome::failed;
    if (!folders.status()) {
        // The device's calls report a dropped connection or an unreadable answer as a failed reply.
        Log::i(u"请求异常error:"_s + folders.msg());
        co_return PollOutcome::failed;
    }
    // One time for all folders, taken after the last answer.
    inputs.timeMs = clockMs();
    Log::d(u"resultTimestamp :"_s + QString::number((inputs.timeMs - m_lastPollTimestamp) / 1000)
           + u" generateRandomNumber:"_s + QString::number(generateRandomNumber()));
    std::vector<SdkVerySyncListItem> merged;
    for (SdkVerySyncListItem folder : folders.data()) {
        mergeFolder(folder, inputs);
        merged.push_back(std::move(folder));
    }
    m_lastPollTimestamp = inputs.timeMs;
    // Replaces the list in one step after all merges, with no await in between, so no half-merged
    // list can be seen.
    folderList.assign(std::move(merged));
    co_return PollOutcome::completed;
}

void SyncSdk::mergeFolder(SdkVerySyncListItem &folder, const PollInputs &inputs)
{
    const auto summary = inputs.summaries.constFind(folder.id());
    if (summary != inputs.summaries.cend()) {
        folder.setPullErrors(summary->pullErrors());
        folder.setGlobalFiles(summary->globalFiles());
        folder.setGlobalDirectories(summary->globalDirectories());
        folder.setLocalFiles(summary->localFiles());
        folder.setLocalDirectories(summary->localDirectories());
        folder.setGlobalBytes(summary->globalBytes());
        folder.setLocalBytes(summary->localBytes());
        folder.setNeedFiles(summary->needFiles());
        folder.setNeedBytes(summary->needBytes());
        // The scan and rate steps below test this state, so the summary has to be merged first.
        folder.setState(summary->state());
        folder.setInSyncBytes(summary->inSyncBytes());
        folder.setStateChanged(summary->stateChanged());
        folder.setError(summary->error());
        folder.setWatchError(summary->watchError());
    }
    if (folder.state() == u"scanning") {
        // From the back, so the last matching event of the answer wins and older progress is
        // ignored.
        for (auto event = inputs.scanEvents.crbegin(); event != inputs.scanEvents.crend(); ++event) {
            const SdkVerySyncEventChildData data = event->childData();
            if (data.folder() == folder.id()) {
                folder.setCurrent(data.current());
                folder.setTotal(data.total());
                break;
            }
        }
    }
    // The display name, which the devices dialog shows as the folder's title.
    folder.setRemarkName(syncFolderName(folder.path()));
    const auto counters = inputs.counters.constFind(folder.id());
    if (counters != inputs.counters.cend())
        mergeRates(folder, *counters, inputs.timeMs);
    mergePeers(folder, inputs);
}

void SyncSdk::mergeRates(SdkVerySyncListItem &folder, const SdkVerySyncProgressData &counters, qint64 timeMs)
{
    // Each counter keeps its own last sample, so that a rate is measured over the
    // time that really passed since this folder's counter was last read.
    const qint64 outgoing = m_rates.sample(folder.id() + u"/out"_s, counters.totalOutgoing(), timeMs);
    // Both counters are sampled even if no rate is set below, which keeps the baseline fresh. A
    // counter going from 1000000 to 2048576 in 4000 ms gives 1048576 / 4 = 262144 bytes per
    // second.
    const qint64 incoming = m_rates.sample(folder.id() + u"/in"_s, counters.totalIncoming(), timeMs);
    if (counters.sending() > 0)
        folder.setTotalOutgoing(outgoing);
    if (folder.state() == u"syncing" && counters.totalIncoming() > 0)
        folder.setTotalIncoming(incoming);
}

void SyncSdk::mergePeers(SdkVerySyncListItem &folder, const PollInputs &inputs)
{
    QList<SdkVerySyncPeers> peers = folder.peers();
    // A folder with fewer than two peers, or a poll without connections, keeps its peers as they
    // came.
    if (peers.size() < 2 || inputs.connections.isEmpty())
        return;
    for (SdkVerySyncPeers &peer : peers) {
        const QString deviceId = peer.getString("deviceID");
        const auto connection = inputs.connections.constFind(deviceId);
        if (connection == inputs.connections.cend())
            continue;
        // The new record holds these three fields and nothing else the peer carried. A peer
        // without a connection entry stays whole.
        SdkVerySyncPeers merged;
        merged.set("connected", connection->connected());
        merged.set("name", peer.getString("name"));
        merged.set("deviceID", deviceId);
        peer = merged;
    }
    folder.setPeers(peers);
}

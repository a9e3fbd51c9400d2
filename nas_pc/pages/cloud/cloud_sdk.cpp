/*
 * Runs a drive's binding, task list and counts on top of two self-renewing polls. Each poll is a
 * chain of single shots whose context is a small QObject: deleting that object cancels the pending
 * shot, and a read that finishes later sees its object gone or replaced and does not go on. The
 * task poll fills taskList, while the global poll updates the counts, and a changed count restarts
 * the task poll at once. Coroutines that use the controller after a wait hold a QPointer to it,
 * since it may be destroyed meanwhile.
 */
#include "nas_pc/pages/cloud/cloud_sdk.h"

#include "nas_core/utils/error_code.h"
#include "nas_pc/pages/cloud/cloud_events.h"
#include "nas_pc/pages/cloud/task/cloud_task_actions.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_core/utils/sp_util.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString cloudErrorText(const QString &msg)
{
    return nas_core::ErrorExtension::getErrorCode(msg);
}

// Empty when there is no repository or nobody is logged in; schedule takes the empty name as the
// signal to end the task poll.
QString signedInUser()
{
    UserRepository *users = NasSdk::userRepository();
    return users && users->isLogin() ? users->uname() : QString();
}

} // namespace

CloudSdk::CloudSdk(QObject *parent)
    : QObject(parent)
{
    // A pull rereads page 0, which replaces the list, while reaching the end appends the page
    // after the last loaded one.
    connect(&refreshController, &RefreshController::refreshRequested, this, [this] { loadData(0); });
    connect(&refreshController, &RefreshController::loadRequested, this, [this] { loadMore(); });
}

CloudSdk::~CloudSdk() = default;

// Both reads start at once and are not waited for; the global timer only covers the reads after
// this one, the first of them kGlobalInterval later.
void CloudSdk::startTask()
{
    m_importsOnly = false;
    pollSeconds = kActivePollSeconds;
    schedule();
    getGlobalData();
    startGlobalTimer();
}

// Each step checks the user and the binding anew, so a logout or an unbinding ends the task poll
// at its next step without a call to stopTimer.
void CloudSdk::schedule()
{
    if (signedInUser().isEmpty()) {
        Log::i(u"没有登录"_s);
        delete pollTimer().data();
        return;
    }
    if (!isBound.value()) {
        delete pollTimer().data();
        Log::i(isBaidu() ? u"没有登录百度账号"_s : u"没有登录移动网盘账号"_s,
               isBaidu() ? LogRoute::standard : LogRoute::consoleOnly);
        return;
    }
    // The next step is armed once this read has answered: its rows decide
    // the interval.
    delete pollTimer().data();
    // This object is the poll's identity as well as the timer's context. It exists from before the
    // read until the next step, so isPolling stays true while the device answers.
    auto *step = new QObject(this);
    pollTimer() = step;
    pollStep(step);
}

QCoro::Task<> CloudSdk::pollStep(QPointer<QObject> step)
{
    const QPointer<CloudSdk> self(this);
    // loadData sets pollSeconds from the rows it read, so the shot below must be armed after this
    // wait to use the new interval.
    co_await loadData(page);
    // Not when stopped, or restarted by a startTask, while the read ran.
    if (self && step && pollTimer() == step)
        Clock::current()->singleShot(std::chrono::seconds(pollSeconds), step, [this] { schedule(); });
}

// Reads already under way still finish and store their results, but their timer objects are gone,
// so they arm no further step.
void CloudSdk::stopTimer()
{
    m_importsOnly = false;
    delete pollTimer().data();
    delete m_globalTimer.data();
}

void CloudSdk::followImportsOnly()
{
    delete pollTimer().data();
    m_importsOnly = true;
    // With tasks still active the global timer is kept, and globalTick ends it once the active
    // count reaches 0.
    if (activeCount.value() <= 0)
        delete m_globalTimer.data();
}

void CloudSdk::startGlobalTimer()
{
    delete m_globalTimer.data();
    auto *timer = new QObject(this);
    m_globalTimer = timer;
    Clock::current()->singleShot(kGlobalInterval, timer, [this, timer] { globalTick(timer); });
}

QCoro::Task<> CloudSdk::globalTick(QPointer<QObject> armed)
{
    const QPointer<CloudSdk> self(this);
    co_await getGlobalData();
    // Not when stopped, or re-armed by a startTask, while the read ran.
    if (!self || !armed || m_globalTimer != armed)
        co_return;
    // Checked after the read, so the tick that sees the last task end has already announced its
    // import before the poll stops.
    if (m_importsOnly && activeCount.value() <= 0)
        delete m_globalTimer.data();
    else
        startGlobalTimer();
}

QCoro::Task<> CloudSdk::getGlobalData()
{
    const ReadOnItsWay reading(this);
    const QPointer<CloudSdk> self(this);
    const auto reply = co_await NasCloud::getGlobalInfo(signedInUser());
    if (!self)
        co_return;
    if (!reply.status()) {
        Log::i(u"获取全局数据异常："_s + cloudErrorText(reply.msg()));
        co_return;
    }
    const SdkPlatformGlobalData drive = isBaidu() ? reply.data().baiduGlobalData() : reply.data().mobile139Data();
    // Waiting tasks count as active: 2 running and 1 waiting give 3.
    activeCount.set(drive.runningNum() + drive.waitingNum());
    stoppedCount.set(drive.stoppedNum());
    failedCount.set(drive.failedNum());
    finishedCount.set(drive.finishedNum());
    // Must come after the four counts are set, because it compares them through childTasksTotal.
    followShownCount();
    Log::i(u"result :"_s + QString::fromStdString(drive.toJson().dump()));
    // Holds only when all 3 places are taken and none by this drive's tasks: panTaskNum 3, running
    // 0, waiting 2 is queued, but running 1, waiting 2 is not.
    const bool queued = reply.data().panTaskNum() == 3 && drive.runningNum() == 0 && drive.waitingNum() != 0;
    if (queued)
        Log::i(u"任务最大3个，目前有别的账号正在运行任务"_s);
    isQueued.set(queued);
    // The first read only sets the baseline, so imports finished earlier are not announced. Later
    // a rise from 4 to 6 announces, while a fall from 6 to 5 just moves the baseline.
    const std::optional<qint64> finishedBefore = std::exchange(m_finishedCount, finishedCount.value());
    if (finishedBefore && finishedCount.value() > *finishedBefore)
        co_await announceImports();
}

// The event names the folders of all rows on the first finished page, not just of the new ones, so
// a listener may be told of a folder that did not change. A failed read or an empty page fires
// nothing.
QCoro::Task<> CloudSdk::announceImports()
{
    const ReadOnItsWay reading(this);
    const auto reply = co_await NasCloud::getTaskList(0, panType(), u"Finished"_s);
    if (!reply.status())
        co_return;
    QStringList folders;
    for (const SdkPanTaskList &task : reply.data().list()) {
        const QString folder = cloudTaskFolder(task);
        // A task without a folder is reported as the root, and each path goes into the event once.
        const QString path = folder.isEmpty() ? u"/"_s : folder;
        if (!folders.contains(path))
            folders.append(path);
    }
    if (!folders.isEmpty())
        NasEventBus::fire(CloudImportEvent(folders));
}

// The list polls every 60 s but on a busy active tab, so a task that
// finished or failed would show in its tab's count long before in its list.
void CloudSdk::followShownCount()
{
    // The tab index picks from childTasksTotal, so the order there must match childActions; at()
    // throws for an index outside it.
    const qint64 count = childTasksTotal().at(std::size_t(childIndex.value()));
    const bool changed = m_shownCount && *m_shownCount != count;
    m_shownCount = count;
    // No task page shows the list while only the imports are followed.
    if (!changed || m_importsOnly)
        return;
    // Back to the first page, because only a page 0 read replaces the list and so drops rows that
    // left this tab.
    page = 0;
    schedule();
}

QCoro::Task<> CloudSdk::getUserInfo()
{
    const ReadOnItsWay reading(this);
    const QPointer<CloudSdk> self(this);
    const auto reply = co_await NasCloud::getUserInfo(panType());
    if (!self)
        co_return;
    if (reply.status()) {
        // Must be set before startTask, whose schedule refuses to poll an unbound drive.
        isBound.set(true);
        userInfo.set(reply.data());
        Log::i(u"data :"_s + reply.data().getString("baidu_name") + u" msisdn:"_s + reply.data().getString("msisdn"));
        startTask();
    } else if (reply.msg() == u"MSG_PAN_NEED_LOGIN") {
        isBound.set(false);
        Log::i(isBaidu() ? u"没有授权，需要登录"_s : u"移动网盘  没有授权，需要登录"_s,
               isBaidu() ? LogRoute::standard : LogRoute::consoleOnly);
    } else {
        Log::i(cloudErrorText(reply.msg()));
    }
}

QCoro::Task<bool> CloudSdk::initCloud(QString accessToken, QString uuid)
{
    const ReadOnItsWay reading(this);
    const QPointer<CloudSdk> self(this);
    const auto reply = co_await NasCloud::panInit(panType(), accessToken, uuid);
    if (!self)
        co_return false;
    if (!reply.status()) {
        Log::i((isBaidu() ? u"初始化baidu网盘失败:"_s : u"初始化网盘失败:"_s) + cloudErrorText(reply.msg()));
        co_return false;
    }
    // Not waited for: the event fires and the caller gets true possibly before isBound and
    // userInfo are updated.
    getUserInfo();
    NasEventBus::fire(CloudBindingSuccessEvent());
    if (!isBaidu())
        Log::i(u"初始化移动网盘成功"_s);
    co_return true;
}

QCoro::Task<> CloudSdk::loadData(int pageIndex)
{
    const ReadOnItsWay reading(this);
    const QPointer<CloudSdk> self(this);
    isTaskLoading.set(true);
    const auto reply = co_await NasCloud::getTaskList(pageIndex, panType(), taskStatus);
    if (!self)
        co_return;
    // A failed read counts as a page without rows.
    const QList<SdkPanTaskList> rows = reply.status() ? reply.data().list() : QList<SdkPanTaskList>();
    // Page 0 rebuilds both the map and the list, so a failed read of it leaves them empty. Later
    // pages only add rows.
    if (pageIndex == 0) {
        taskById.clear();
        for (const SdkPanTaskList &row : rows)
            taskById.insert_or_assign(row.taskId(), row); // a repeated id keeps both rows listed
        std::vector<SdkPanTaskList> listed(rows.begin(), rows.end());
        taskList.assign(std::move(listed));
    } else {
        takeRows(rows);
    }
    page = pageIndex;
    sortByUpdateTime();
    // The interval for the next poll step: 5 s with rows on the active tab, 60 s for an empty list
    // or any other tab.
    pollSeconds = !taskList.isEmpty() && taskStatus == u"Active" ? kActivePollSeconds : kIdlePollSeconds;
    isTaskLoading.set(false);
    if (pageIndex == 0)
        refreshController.finishRefresh(reply.status());
}

QCoro::Task<> CloudSdk::loadMore()
{
    const ReadOnItsWay reading(this);
    const QPointer<CloudSdk> self(this);
    isTaskLoading.set(true);
    // Stored in page only on success, so a failed read is retried with the same page number.
    const int next = page + 1;
    const auto reply = co_await NasCloud::getTaskList(next, panType(), taskStatus);
    if (!self)
        co_return;
    qsizetype brought = 0;
    if (reply.status()) {
        const QList<SdkPanTaskList> rows = reply.data().list();
        brought = rows.size();
        page = next;
        takeRows(rows);
        if (taskStatus == u"Finished" && !taskList.isEmpty())
            sortByUpdateTime();
    }
    // A page of 50 rows lets the table ask for more; one of 49 is taken as the last.
    canLoadMoreTasks.set(brought >= kMoreThreshold);
    isTaskLoading.set(false);
    refreshController.finishLoad(reply.status(), reply.status() && brought < kMoreThreshold);
}

// Pages can overlap when tasks move between reads, so ids already in taskById are skipped. The
// listed copy of such a row keeps its old values until page 0 is read again.
void CloudSdk::takeRows(const QList<SdkPanTaskList> &rows)
{
    std::vector<SdkPanTaskList> fresh;
    for (const SdkPanTaskList &row : rows) {
        if (taskById.contains(row.taskId()))
            continue;
        taskById.insert_or_assign(row.taskId(), row);
        fresh.push_back(row);
    }
    if (!fresh.empty())
        taskList.append(std::move(fresh));
}

// Largest update time first. A list already in order is not assigned again, and rows with equal
// times keep their relative order.
void CloudSdk::sortByUpdateTime()
{
    std::vector<SdkPanTaskList> rows = taskList.items();
    if (std::is_sorted(rows.begin(), rows.end(), [](const SdkPanTaskList &a, const SdkPanTaskList &b) {
            return a.updateTime() > b.updateTime();
        }))
        return;
    std::stable_sort(rows.begin(), rows.end(), [](const SdkPanTaskList &a, const SdkPanTaskList &b) {
        return a.updateTime() > b.updateTime();
    });
    taskList.assign(std::move(rows));
}

void CloudSdk::chooseTab(int index)
{
    if (index < 0 || index >= int(childActions.size()))
        return;
    // The list, status and page must be switched before startTask, which reads with them at once.
    taskList.clear();
    taskStatus = CloudTaskAction(childActions[std::size_t(index)].front()).taskStatus();
    page = 0;
    canLoadMoreTasks.set(true);
    // Without the reset the next global read would compare the new tab's count with the old tab's
    // and reload the list for nothing.
    m_shownCount.reset();
    childIndex.set(index);
    startTask();
}

std::vector<qint64> CloudSdk::childTasksTotal() const
{
    return {activeCount.value(), stoppedCount.value(), failedCount.value(), finishedCount.value()};
}

QCoro::Task<> CloudSdk::resetSp()
{
    // Both flags are cleared, since HelpSdk::dialogOpened pre-ticks a box only when its "First"
    // and "Check" flags are both false. The keys are chosen before the first wait.
    const QString first = isBaidu() ? u"isBaiduFirst"_s : u"isMobileFirst"_s;
    const QString check = isBaidu() ? u"isBaiduCheck"_s : u"isMobileCheck"_s;
    co_await SpUtil::putBool(first, false);
    co_await SpUtil::putBool(check, false);
}

QCoro::Task<bool> CloudSdk::unbind(std::function<void()> refresh)
{
    const ReadOnItsWay reading(this);
    const QPointer<CloudSdk> self(this);
    // Copied up front because panType() cannot be asked once the controller is gone, and
    // clearTakes runs after a wait.
    const QString pan = panType();
    bool loggedOut = false;
    try {
        const auto logout = co_await NasCloud::panLogout(pan);
        loggedOut = logout.status();
        if (loggedOut) {
            // The drive's tasks go only with the account; a refused logout keeps both.
            co_await NasCloud::clearTakes(pan);
            if (self && refresh)
                refresh();
        } else {
            Log::i(u"解绑失败 :"_s + cloudErrorText(logout.msg()));
        }
        if (self)
            co_await self->clearScrapePoster();
    } catch (const std::exception &error) {
        Log::e(u"解绑失败 :"_s + QString::fromUtf8(error.what()));
    }
    // Outside the try block, so the terms flags are reset after a refused logout or a caught
    // exception too. An exception after the logout succeeded still returns true.
    if (self)
        co_await self->resetSp();
    co_return loggedOut;
}

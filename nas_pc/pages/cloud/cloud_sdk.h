#pragma once

// The common controller of the two cloud-drive pages: the binding and the
// account, the device's cloud tasks of the drive with their counts, the
// task poll (5 s while the active tab lists tasks, else 60 s) and the
// global-information poll (every 5 s). Every request names the drive by
// panType(); the device does the cloud work.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_sdk/struct/pan.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CloudSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kGlobalInterval{5};
    static constexpr int kActivePollSeconds = 5;
    static constexpr int kIdlePollSeconds = 60;
    // loadMore stops when a page brought fewer rows than this.
    static constexpr int kMoreThreshold = 50;

    ~CloudSdk() override;

    // "Baidu" or "Mobile139".
    virtual QString panType() const = 0;
    bool isBaidu() const { return panType() == u"Baidu"; }

    // The status tabs of the task page, in order.
    std::vector<std::vector<CloudTaskParentAction>> parentActions{{CloudTaskParentAction::download}};
    QStringList parentIcons{QStringLiteral("cloud/icon_cloud_download")};
    QStringList parentTitles{QStringLiteral("cloud.downloadTo")};
    std::vector<std::vector<CloudTaskAction>> childActions{
        {CloudTaskAction::download}, {CloudTaskAction::stop}, {CloudTaskAction::failed}, {CloudTaskAction::completed}};
    QStringList childTitles{QStringLiteral("mine.downloading"), QStringLiteral("mine.paused"),
                            QStringLiteral("cloud.downloadFailed"), QStringLiteral("task.downloadComplete")};
    Observable<int> childIndex{0};
    Observable<int> parentIndex{0};
    Observable<bool> isBound{false};
    Observable<bool> isTableMode{true}; // folder listings as table (true) or grid
    Observable<SdkPanUserInfoData> userInfo{SdkPanUserInfoData(Json::object())};
    Observable<qint64> activeCount{0};
    Observable<qint64> stoppedCount{0};
    Observable<qint64> failedCount{0};
    Observable<qint64> finishedCount{0};
    ObservableList<SdkPanTaskList> taskList;
    QString taskStatus = QStringLiteral("Active");
    Observable<bool> isTaskLoading{false};
    // The device runs its 3 cloud tasks for other accounts; ours wait.
    Observable<bool> isQueued{false};
    // Load-more state of the task table: more pages may follow.
    Observable<bool> canLoadMoreTasks{true};
    // The task table's pull-to-refresh: a pull reads the first page, the end
    // of the table the next; each read ends its indicator.
    RefreshController refreshController;

    // Folder listings by nested route name: the folder's path on Baidu, its
    // "fs_id" on China Mobile 139 ("/" the root on both).
    Observable<QMap<QString, std::shared_ptr<BaiduState>>> states;

    int pollSeconds = kActivePollSeconds;
    int page = 0;                              // last loaded page of the task list
    std::map<qint64, SdkPanTaskList> taskById; // the listed rows by "task_id"

    // Restarts both polls: the task list at once, then pollSeconds after
    // each answer.
    void startTask();
    // Cancels the class's task poll and this controller's global poll.
    void stopTimer();
    // The task page is left for a folder: the task poll ends, the global poll
    // goes on only while tasks run, so that their end still reaches the
    // folder views.
    void followImportsOnly();
    bool isPolling() const { return !pollTimer().isNull(); }
    // The task poll was ended by stopTimer or followImportsOnly: the next
    // startTask restarts both polls.
    bool isStopped() const { return m_globalTimer.isNull() || m_importsOnly; }
    // A device read or the binding is on its way.
    bool isReading() const { return m_readsOnTheirWay > 0; }
    void startGlobalTimer();
    QCoro::Task<> getGlobalData();
    // Reads the bound account; "MSG_PAN_NEED_LOGIN" unbinds, other failures change nothing.
    QCoro::Task<> getUserInfo();

    // One page of the selected tab's task list (page 0 replaces the list).
    QCoro::Task<> loadData(int page);
    // The page after `page`, appended.
    QCoro::Task<> loadMore();
    // The drive's clean-up after an unbinding.
    virtual QCoro::Task<> clearScrapePoster() = 0;

    // Binds the drive with what its login callback brought.
    virtual QCoro::Task<> bindFromCallback(QUrl url) = 0;
    // Binds on the device; on success reads the account and fires
    // CloudBindingSuccessEvent. Empty values are not sent.
    QCoro::Task<bool> initCloud(QString accessToken, QString uuid);

    // Chooses status tab `index`: its first page at once, the polls restarted.
    void chooseTab(int index);
    // [activeCount, stoppedCount, failedCount, finishedCount].
    std::vector<qint64> childTasksTotal() const;
    // Forgets the drive's terms flags.
    QCoro::Task<> resetSp();

    // Logs the drive out of the device. The drive's tasks are cleared only
    // when the logout succeeded; then `refresh` runs. The terms flags are
    // reset either way. True when the device took the logout.
    QCoro::Task<bool> unbind(std::function<void()> refresh);

protected:
    explicit CloudSdk(QObject *parent = nullptr);
    // The one task-poll timer of the controller's class.
    virtual QPointer<QObject> &pollTimer() const = 0;
    void schedule();

private:
    // One read of the task poll; then the next step, unless `step` was
    // stopped or replaced meanwhile.
    QCoro::Task<> pollStep(QPointer<QObject> step);
    QCoro::Task<> globalTick(QPointer<QObject> armed);
    // A new count of the shown tab reads its list again at once.
    void followShownCount();
    // The finished count rose: fires CloudImportEvent with the folders of the
    // finished tasks' first page.
    QCoro::Task<> announceImports();
    void takeRows(const QList<SdkPanTaskList> &rows);
    void sortByUpdateTime();

    // Counts one device call of the controller for as long as it lives.
    class ReadOnItsWay
    {
    public:
        explicit ReadOnItsWay(CloudSdk *sdk) : m_sdk(sdk) { ++sdk->m_readsOnTheirWay; }
        ~ReadOnItsWay()
        {
            if (m_sdk)
                --m_sdk->m_readsOnTheirWay;
        }
        ReadOnItsWay(const ReadOnItsWay &) = delete;
        ReadOnItsWay &operator=(const ReadOnItsWay &) = delete;

    private:
        QPointer<CloudSdk> m_sdk;
    };

    QPointer<QObject> m_globalTimer;
    int m_readsOnTheirWay = 0;
    std::optional<qint64> m_shownCount;    // the shown tab's count at the last global read
    std::optional<qint64> m_finishedCount; // the finished count at the last global read
    bool m_importsOnly = false;
};

#pragma once

// The controller of the transfer list's four tabs and of the side menu's
// "transfers running" mark.
#include "nas_core/observable/observable.h"
#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/job_enums.h"
#include "nas_sdk/database/table/tasklet_status.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

// One tab of the transfer list (a tab descriptor): its icon, its title and the jobs it lists.
struct TaskTab
{
    QString icon;     // asset name, "task/upload"
    QString titleKey; // key of the task package, "task.uploadList"
    QList<TaskletStatus> statuses;
    QList<JobAction> actions;

    // The title in the current language.
    QString title() const;
};

class TaskSdk : public QObject
{
    Q_OBJECT

public:
    explicit TaskSdk(QObject *parent = nullptr);
    ~TaskSdk() override;

    // Starts following the number of the signed-in user's unfinished jobs.
    void onInit();

    // Upload, download, finished, file handling.
    const std::array<TaskTab, 4> &pages() const { return m_pages; }
    // The counters of the tabs; the file-handling tab has none (0).
    QList<qint64> tasksTotal() const;
    // Sets the three counters from the store's per-action groups.
    void setCounters(const QList<TaskTotalStatus> &groups);
    // Reads the groups from the store and sets the counters.
    QCoro::Task<> refreshCounters();

    Observable<int> currentPage{0};
    // Written by the transfer-list pages after they load.
    Observable<qint64> uploadCount{0};
    Observable<qint64> downloadCount{0};
    Observable<qint64> finishedCount{0};
    // The signed-in user has at least one job whose effective status is below 8.
    Observable<bool> running{false};

private:
    std::array<TaskTab, 4> m_pages;
    std::unique_ptr<QueryWatch<qint64>> m_unfinished;
};

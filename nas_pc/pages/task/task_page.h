#pragma once

// The transfer page: the header with one button per tab and its counter, the
// connection band, the location line with the tab's bulk buttons, and the
// page's own stack (the tabs, or the jobs below an open folder job). Every
// change goes to the task store; the transfer workers follow it from there.
#include "nas_sdk/database/dao/job_detail.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class TaskContainer;
class TaskFileOptSdk;
class TaskNavigator;
class TaskSdk;

class TaskPage : public QWidget
{
    Q_OBJECT

public:
    // Uses the controllers registered in the locator (registering them when missing).
    explicit TaskPage(QWidget *parent = nullptr);

    TaskSdk &sdk() const { return m_sdk; }
    TaskNavigator *navigator() const { return m_navigator; }
    TaskContainer *container() const { return m_container; }
    // The folder job open in the page, when one is.
    const std::optional<JobDetail> &openJob() const { return m_openJob; }
    // The location line as shown.
    QString locationText() const;
    // The bulk buttons of the current tab, in order.
    QList<QPushButton *> bulkButtons() const;

    // Returns to the tab list, then shows the tab.
    void selectTab(int index);
    // Shows the jobs below a folder job.
    void openFolder(qint64 jobId, const QList<TaskletStatus> &statuses);

signals:
    // The open folder job was read after a route change.
    void openJobChanged();

private:
    QWidget *newTabBar();
    void followRoute(const QString &name);
    void showLocation();
    void showBulkButtons();

    TaskSdk &m_sdk;
    TaskFileOptSdk &m_operations;
    TaskNavigator *m_navigator = nullptr;
    TaskContainer *m_container = nullptr;
    QLabel *m_locationPrefix = nullptr;
    QPushButton *m_tabLink = nullptr;
    QLabel *m_folderName = nullptr;
    QHBoxLayout *m_bulkRow = nullptr;
    std::optional<qint64> m_openJobId;
    std::optional<JobDetail> m_openJob;
    quint64 m_routeGeneration = 0;
};

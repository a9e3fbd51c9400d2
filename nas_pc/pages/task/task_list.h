#pragma once

// A paged transfer list: the column header, the rows (a spinner while the
// first page loads, a picture and a line when there are none) and the pager. A tab's list shows one row per task and
// opens folder jobs; a folder's list shows every job below it.
#include "nas_pc/pages/task/task_list_state.h"
#include "nas_pc/pages/task/task_row_values.h"

#include <QListView>
#include <QWidget>

#include <functional>

class ListStates;
class TaskItemDelegate;
class TaskListFooter;
class TaskListModel;
struct TaskTab;

// Opens the sub-task list of a folder job with a tab's statuses.
using OpenFolderJob = std::function<void(qint64 jobId, QList<TaskletStatus> statuses)>;

class TaskRowsView : public QListView
{
    Q_OBJECT

public:
    TaskRowsView(TaskRowKind kind, QList<TaskletStatus> statuses, OpenFolderJob openFolder, QWidget *parent = nullptr);

    TaskListModel *rows() const { return m_model; }
    // Where the buttons of `row` lie, in viewport coordinates.
    std::array<QRect, 3> buttonRectsOf(int row) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TaskListModel *m_model;
    TaskItemDelegate *m_delegate;
    QList<TaskletStatus> m_statuses;
    OpenFolderJob m_openFolder;
};

class TaskPagedList : public QWidget
{
    Q_OBJECT

public:
    TaskPagedList(TaskStateHandle<TaskPagedState> state, TaskRowKind kind, QList<TaskletStatus> statuses,
                  OpenFolderJob openFolder, Observable<bool> *loading = nullptr, QWidget *parent = nullptr);
    ~TaskPagedList() override;

    TaskPagedState &state() const { return *m_state; }
    TaskRowsView *view() const { return m_view; }
    TaskListFooter *footer() const { return m_footer; }
    ListStates *states() const { return m_body; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showBody();

    TaskStateHandle<TaskPagedState> m_state;
    Observable<bool> *m_loading;
    ListStates *m_body;
    TaskRowsView *m_view;
    TaskListFooter *m_footer;
};

// The list of one of the three transfer tabs.
TaskPagedList *newTaskList(TaskSdk &sdk, const TaskTab &tab, OpenFolderJob openFolder);
// The jobs below a folder job.
TaskPagedList *newSubTaskList(qint64 jobId, QList<TaskletStatus> statuses);

/*
 * Puts a paged transfer list on screen and turns clicks on its rows into actions. TaskPagedList
 * owns a paged state: new jobs go from the state through the model to the view, and a page picked
 * in the pager goes back to the state, which loads it. Showing the list starts the state. A click
 * is matched against the delegate's rectangles and becomes a button press or the opening of a
 * folder job.
 */
#include "nas_pc/pages/task/task_list.h"

#include "nas_core/widget/list_states.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/task/task_item_delegate.h"
#include "nas_pc/pages/task/task_list_header.h"
#include "nas_pc/pages/task/task_list_model.h"
#include "nas_pc/pages/task/task_pager.h"
#include "nas_pc/pages/task/task_row_actions.h"
#include "nas_sdk/log/log.h"
#include "nas_task/src/task_sdk.h"

#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

TaskRowsView::TaskRowsView(TaskRowKind kind, QList<TaskletStatus> statuses, OpenFolderJob openFolder, QWidget *parent)
    : QListView(parent)
    , m_model(new TaskListModel(kind, this))
    , m_delegate(new TaskItemDelegate(this))
    , m_statuses(std::move(statuses))
    , m_openFolder(std::move(openFolder))
{
    setObjectName(QStringLiteral("taskRows"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The view measures one row and uses its size for the rest, so the delegate must give every
    // row the same height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_Hover);
}

std::array<QRect, 3> TaskRowsView::buttonRectsOf(int row) const
{
    return TaskItemDelegate::buttonRects(visualRect(m_model->index(row)), m_model->values(row), font());
}

void TaskRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int row = index.row();
    // A copy, as job() hands out a reference into the model's list, which a reload replaces.
    const JobDetail job = m_model->job(row);
    const std::array<QRect, 3> buttons = buttonRectsOf(row);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // A hidden button has an empty rectangle, which contains no point, so a click there falls
        // through to the row.
        if (buttons[i].contains(event->position().toPoint())) {
            pressRowButton(job, m_model->values(row).buttons[i].action, m_model->kind());
            return;
        }
    }
    // Sub-task rows do not open: their list already holds the jobs at any depth, and it is built
    // with an empty callback.
    if (m_model->kind() == TaskRowKind::job && !job.isFile() && m_openFolder)
        m_openFolder(job.id(), m_statuses);
}

TaskPagedList::TaskPagedList(TaskStateHandle<TaskPagedState> state, TaskRowKind kind, QList<TaskletStatus> statuses,
                             OpenFolderJob openFolder, Observable<bool> *loading, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_loading(loading)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TaskListHeader(this));
    m_view = new TaskRowsView(kind, std::move(statuses), std::move(openFolder));
    // The store is read locally: a list has no failed face and no retry.
    m_body = new ListStates(m_view, {QStringLiteral("task/icon_task_empty"), {120, 96},
                                     [] { return t().lately().noDataAvailable(); }},
                            [] {}, this);
    column->addWidget(m_body, 1);
    TaskPagedState *paged = m_state.get();
    m_footer = new TaskListFooter([paged](int page) { paged->pick(page); }, this);
    column->addWidget(m_footer);

    const auto repage = [this, paged] { m_footer->show(paged->total(), paged->page(), paged->pageSize()); };
    connect(&paged->total, &ObservableSignals::changed, this, repage);
    connect(&paged->page, &ObservableSignals::changed, this, repage);
    connect(&paged->pageSize, &ObservableSignals::changed, this, repage);
    repage();
    paged->jobs.bind(this, [this](const QList<JobDetail> &jobs) {
        m_view->rows()->setJobs(jobs);
        showBody();
    });
    if (m_loading)
        connect(m_loading, &ObservableSignals::changed, this, &TaskPagedList::showBody);
}

TaskPagedList::~TaskPagedList() = default;

// The spinner needs both an empty list and a first load in progress. Rows that are present stay in
// view during a reload. With none, the picture waits until loading turns false, and a list without
// a loading flag shows it at once.
void TaskPagedList::showBody()
{
    const bool empty = m_state->jobs().isEmpty();
    if (empty && m_loading && m_loading->value())
        m_body->setState(ListStates::State::loading);
    else
        m_body->setState(empty ? ListStates::State::empty : ListStates::State::content);
}

// Runs at each show; start() returns at once when the watch already exists. With this as its
// context, the timer's call is dropped if the list is destroyed first.
void TaskPagedList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the first frame, as the store's answers are the list's only source.
    QTimer::singleShot(0, this, [this] { m_state->start(); });
}

TaskPagedList *newTaskList(TaskSdk &sdk, const TaskTab &tab, OpenFolderJob openFolder)
{
    auto state = TaskStateHandle<TaskListState>(new TaskListState(sdk, tab.actions, tab.statuses));
    // Taken before the handle is moved away; the address stays good because the move passes on the
    // pointer, not the state.
    Observable<bool> *loading = &state->loading;
    return new TaskPagedList(std::move(state), TaskRowKind::job, tab.statuses, std::move(openFolder), loading);
}

TaskPagedList *newSubTaskList(qint64 jobId, QList<TaskletStatus> statuses)
{
    auto state = TaskStateHandle<SubTaskListState>(new SubTaskListState(jobId, statuses));
    return new TaskPagedList(std::move(state), TaskRowKind::subTask, std::move(statuses), {});
}

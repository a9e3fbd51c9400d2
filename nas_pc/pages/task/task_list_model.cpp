/*
 * Holds one page of jobs and, at the same index, the values worked out for each row. Both lists
 * change only in setJobs, which must keep them equally long.
 */
#include "nas_pc/pages/task/task_list_model.h"

TaskListModel::TaskListModel(TaskRowKind kind, QObject *parent)
    : QAbstractListModel(parent)
    , m_kind(kind)
{
}

void TaskListModel::setJobs(const QList<JobDetail> &jobs)
{
    // Rows match only with the same ids in the same order: going from [1, 2] to [2, 1] resets the
    // model.
    bool sameRows = jobs.size() == m_jobs.size();
    for (qsizetype i = 0; sameRows && i < jobs.size(); ++i)
        sameRows = jobs[i].id() == m_jobs[i].id();
    if (!sameRows) {
        beginResetModel();
        m_jobs = jobs;
        m_values.clear();
        for (const JobDetail &job : jobs)
            m_values.push_back(taskRowValues(job, m_kind));
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        // An equal job keeps its values and sends no signal.
        if (jobs[i] == m_jobs[i])
            continue;
        m_jobs[i] = jobs[i];
        m_values[std::size_t(i)] = taskRowValues(jobs[i], m_kind);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_jobs.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_jobs.at(index.row()).job.name;
    return {};
}

#pragma once

// The rows of one page of a transfer list, with the values each row shows,
// computed once per new row object. A reload of the same jobs in the same
// order is announced as changed rows, anything else as a new page.
#include "nas_pc/pages/task/task_row_values.h"

#include <QAbstractListModel>
#include <QList>

#include <vector>

class TaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TaskListModel(TaskRowKind kind, QObject *parent = nullptr);

    void setJobs(const QList<JobDetail> &jobs);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    TaskRowKind kind() const { return m_kind; }
    const JobDetail &job(int row) const { return m_jobs.at(row); }
    const TaskRowValues &values(int row) const { return m_values.at(std::size_t(row)); }

private:
    TaskRowKind m_kind;
    QList<JobDetail> m_jobs;
    std::vector<TaskRowValues> m_values;
};

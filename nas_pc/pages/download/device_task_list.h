#pragma once

// What every list of the download centre shows: a spinner while its first
// read runs, its empty view when it has nothing, else its task table.
#include "nas_core/observable/observable.h"
#include "nas_pc/pages/download/download_task_table.h"

#include <QWidget>

class QStackedWidget;

class DeviceTaskList : public QWidget
{
    Q_OBJECT

public:
    Observable<bool> loading{false};

    TaskTable *table() const { return m_table; }
    QWidget *shownState() const;

protected:
    DeviceTaskList(std::vector<TaskTableColumn> columns, QWidget *empty, QWidget *parent);
    // Shows the rows, or the empty view when there are none (unless loading).
    void setRows(std::vector<TaskRow> rows);

private:
    void showState();

    QStackedWidget *m_states;
    QWidget *m_spinner;
    QWidget *m_empty;
    TaskTable *m_table;
};

/*
 * Switches a stack between three child widgets: spinner, empty view and task table. Which one
 * shows is worked out anew from the loading flag and the table's row count, after every setRows()
 * and whenever loading announces a change.
 */
#include "nas_pc/pages/download/device_task_list.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/spinner.h"

#include <QStackedWidget>
#include <QVBoxLayout>

DeviceTaskList::DeviceTaskList(std::vector<TaskTableColumn> columns, QWidget *empty, QWidget *parent)
    : QWidget(parent)
    , m_states(new QStackedWidget(this))
    , m_spinner(new QWidget)
    , m_empty(empty)
    , m_table(new TaskTable(std::move(columns)))
{
    auto *spinnerColumn = new QVBoxLayout(m_spinner);
    spinnerColumn->setContentsMargins(0, 100, 0, 0);
    spinnerColumn->addWidget(new Spinner(60, QColor(AppTheme::kPrimary)), 0, Qt::AlignHCenter);
    spinnerColumn->addStretch(1);
    m_states->addWidget(m_spinner);
    m_states->addWidget(m_empty);
    m_states->addWidget(m_table);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_states);
    loading.bind(this, [this](bool) { showState(); });
}

QWidget *DeviceTaskList::shownState() const
{
    return m_states->currentWidget();
}

// Rows set while loading are stored in the table at once but stay behind the spinner until loading
// turns false.
void DeviceTaskList::setRows(std::vector<TaskRow> rows)
{
    m_table->setRows(std::move(rows));
    showState();
}

void DeviceTaskList::showState()
{
    // Loading wins over the row count, so an empty table is not taken for an empty list before its
    // first read has ended.
    if (loading.value())
        m_states->setCurrentWidget(m_spinner);
    else
        m_states->setCurrentWidget(m_table->model().rowCount() == 0 ? m_empty : m_table);
}

/*
 * Keeps a stack of pages named by routes and announces the route on top. Pages come from the
 * builder, and the entry list mirrors the stacked widget, so push and popToRoot change both
 * together.
 */
#include "nas_pc/pages/task/task_navigator.h"

std::optional<qint64> routeJobId(const QString &name)
{
    bool isNumber = false;
    // "/42" gives 42; "/" leaves an empty segment, which is no number, so the root has no job.
    const qint64 id = name.section(u'/', -1).toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(id) : std::nullopt;
}

TaskNavigator::TaskNavigator(Builder builder, QWidget *parent)
    : QStackedWidget(parent)
    , m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("taskNavigator"));
    // Calls the builder during construction, and its signal goes out before anyone can connect.
    push(QStringLiteral("/"));
}

void TaskNavigator::push(const QString &name, QList<TaskletStatus> statuses)
{
    QWidget *page = m_builder(name, statuses);
    // A builder may refuse a route; the stack then stays as it was and no signal is sent.
    if (!page)
        return;
    addWidget(page);
    m_entries.append({name, page});
    setCurrentWidget(page);
    emit routeChanged(name);
}

void TaskNavigator::popToRoot()
{
    bool popped = false;
    while (m_entries.size() > 1 && m_entries.last().name != u"/") {
        QWidget *page = m_entries.takeLast().page;
        removeWidget(page);
        // removeWidget() only takes the page out of the stack; deletion waits for the event loop,
        // so a handler still running in the page can finish.
        page->deleteLater();
        popped = true;
    }
    // Nothing popped means no signal; several pages popped at once give only one.
    if (!popped)
        return;
    setCurrentWidget(m_entries.last().page);
    emit routeChanged(m_entries.last().name);
}

QString TaskNavigator::currentName() const
{
    return m_entries.isEmpty() ? QString() : m_entries.last().name;
}

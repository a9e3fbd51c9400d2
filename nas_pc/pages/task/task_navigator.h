#pragma once

// The transfer page's own stack: the tab container under the route "/", and
// over it the sub-task list of a folder job under "/" + its id.
#include "nas_sdk/database/table/tasklet_status.h"

#include <QList>
#include <QStackedWidget>

#include <functional>
#include <optional>

class TaskNavigator : public QStackedWidget
{
    Q_OBJECT

public:
    // Builds the page of a route: its name and its statuses.
    using Builder = std::function<QWidget *(const QString &name, const QList<TaskletStatus> &statuses)>;

    explicit TaskNavigator(Builder builder, QWidget *parent = nullptr);

    void push(const QString &name, QList<TaskletStatus> statuses = {});
    // Pops until the route "/" is on top.
    void popToRoot();
    QString currentName() const;

signals:
    // The route on top changed.
    void routeChanged(const QString &name);

private:
    struct Entry
    {
        QString name;
        QWidget *page;
    };

    Builder m_builder;
    QList<Entry> m_entries;
};

// The folder job of a route: the integer of its last path segment.
std::optional<qint64> routeJobId(const QString &name);

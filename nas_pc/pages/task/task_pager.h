#pragma once

// The pager under the transfer lists: which page buttons it shows for a
// total, a current page and a page size, and the row of those buttons.
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

struct PagerButton
{
    QString label;
    int page = 0;         // what a press picks
    bool current = false; // the current page's number
    bool operator==(const PagerButton &) const = default;
};

// The buttons in their order: "<", the first page with "<<", the window of
// pages current - 2 … current + 2 that exist, ">>" with the last page, ">".
QList<PagerButton> pagerButtons(qint64 total, int page, int pageSize);

class TaskListFooter : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListFooter(std::function<void(int page)> onPage, QWidget *parent = nullptr);

    // Rebuilds the buttons.
    void show(qint64 total, int page, int pageSize);
    const QList<PagerButton> &buttons() const { return m_buttons; }

private:
    std::function<void(int)> m_onPage;
    QList<PagerButton> m_buttons;
    QWidget *m_row;
};

/*
 * Moves the keyboard focus through a table of rows, acting as an event filter on the panel and on
 * each entry. addRow() fills the table, eventFilter() finds the widget that got the arrow key in
 * it, and moveFocus() focuses the target and scrolls it into view.
 */
#include "nas_pc/pages/poster/filter_key_navigation.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

FilterKeyNavigation::FilterKeyNavigation(QWidget *panel, QScrollArea *scroll)
    : QObject(panel)
    , m_panel(panel)
    , m_scroll(scroll)
{
    panel->installEventFilter(this);
}

void FilterKeyNavigation::addRow(std::vector<QWidget *> entries)
{
    // An empty row is dropped because moveFocus() takes the last index of a row, which would be
    // -1.
    if (entries.empty())
        return;
    for (QWidget *entry : entries)
        entry->installEventFilter(this);
    m_rows.push_back(std::move(entries));
}

bool FilterKeyNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_rows.empty())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Alt+Left is the way back; only bare arrows move.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int step = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left ? -1 : 1;
    const bool vertical = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (!vertical && key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
        return false;
    if (watched == m_panel) {
        moveFocus(0, 0);
        return true;
    }
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const auto &entries = m_rows[std::size_t(row)];
        const auto found = std::find(entries.begin(), entries.end(), watched);
        if (found == entries.end())
            continue;
        const int column = int(found - entries.begin());
        // The column is passed on as it is and cut to the target row in moveFocus(): from column 2
        // to a row of one entry gives min(2, 0) = 0. At an edge the key is still consumed, so the
        // scroll area does not act on it.
        if (vertical)
            moveFocus(std::clamp(row + step, 0, int(m_rows.size()) - 1), column);
        else
            moveFocus(row, std::clamp(column + step, 0, int(entries.size()) - 1));
        return true;
    }
    return false;
}

void FilterKeyNavigation::moveFocus(int row, int column)
{
    const auto &entries = m_rows[std::size_t(row)];
    QWidget *entry = entries[std::size_t(std::min(column, int(entries.size()) - 1))];
    entry->setFocus(Qt::OtherFocusReason);
    if (m_scroll)
        m_scroll->ensureWidgetVisible(entry, 0, 20);
}

#pragma once

// The arrow keys of a filter panel: Up and Down move the keyboard focus to
// the entry of the row above or below (the nearest column when that row is
// shorter), Left and Right along the entry's own row; at an edge the focus
// stays. Tab keeps its order; Enter, Space and Esc are the entries' and the
// dialog host's.
#include <QObject>
#include <QPointer>

#include <vector>

class QScrollArea;
class QWidget;

class FilterKeyNavigation : public QObject
{
    Q_OBJECT

public:
    // Arrow keys on `panel` itself (nothing focused yet) go to the first entry;
    // `scroll`, when given, is scrolled to show the entry that takes the focus.
    explicit FilterKeyNavigation(QWidget *panel, QScrollArea *scroll = nullptr);

    // Rows are added top to bottom, entries of a row left to right.
    void addRow(std::vector<QWidget *> entries);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocus(int row, int column);

    QWidget *m_panel;
    QPointer<QScrollArea> m_scroll;
    std::vector<std::vector<QWidget *>> m_rows;
};

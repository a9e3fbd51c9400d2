#pragma once

// Paints one transfer row in the columns of the list header: icon, name and
// status text; size; progress bar or completion line with the speed and
// error lines; the three buttons. The view hit-tests the same rectangles.
#include "nas_pc/pages/task/task_row_values.h"

#include <QStyledItemDelegate>

#include <array>

class TaskItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the visible buttons of a row lie (empty for a hidden one).
    static std::array<QRect, 3> buttonRects(const QRect &row, const TaskRowValues &values, const QFont &font);
    // Where the name of a row lies.
    static QRect nameRect(const QRect &row);
};

#pragma once

// The column header of the transfer lists and the widths that the rows share.
#include <QWidget>

namespace TaskColumns {
inline constexpr int kSize = 200;
inline constexpr int kStatus = 200;
inline constexpr int kOperation = 150;
inline constexpr int kRowHeight = 72;
} // namespace TaskColumns

class TaskListHeader : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListHeader(QWidget *parent = nullptr);
};

// The 1 px light-grey line above and below the header and the pager.
QWidget *newTaskListRule();

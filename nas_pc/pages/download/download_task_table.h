#pragma once

// The table of device download tasks that the aria2 and m3u8 lists share: a
// header of columns over a list of uniform 48 px rows drawn by a delegate,
// whose operation cells hold image buttons with tooltips. Where the table is
// narrow, the set columns give up their room beyond what their header and
// cells need whole (texts wrapping between words where they may), before the
// name column goes below its readable width.
#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

struct TaskTableColumn
{
    std::function<QString()> title;
    int width = 0; // 0: the rest of the width
    bool centred = true;
};

struct TaskRowCell
{
    QString text;
    QString tooltip; // empty: none
    QColor color;    // invalid: the table's dark text
    int maxLines = 1; // a text of more lines wraps between words
    std::optional<double> progress; // a bar before the text
    QColor barColor;
};

struct TaskTableButton
{
    QString name;  // "pause", "delete", ... for tests and accessibility
    QString image; // asset name
    int size = 26;
    QString tooltip;
    std::function<void()> action;
};

// One row: a cell per column but the last, which holds the buttons.
struct TaskRow
{
    std::vector<TaskRowCell> cells;
    std::vector<TaskTableButton> buttons;
};

class TaskTableModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<TaskRow> rows);
    const std::vector<TaskRow> &rows() const { return m_rows; }
    const TaskRow &row(int index) const { return m_rows.at(std::size_t(index)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<TaskRow> m_rows;
};

class TaskTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 48;
    static constexpr int kButtonGap = 9;

    explicit TaskTable(std::vector<TaskTableColumn> columns, QWidget *parent = nullptr);

    void setRows(std::vector<TaskRow> rows);
    TaskTableModel &model() const { return *m_model; }
    QListView *view() const { return m_view; }
    QWidget *header() const { return m_header; }
    // The cells' areas of a row (or of the header) that spans `area`.
    std::vector<QRect> columnRects(const QRect &area) const;
    // The buttons' areas of a row in its operation cell.
    std::vector<QRect> buttonRects(const TaskRow &row, const QRect &cell) const;
    // Runs the button of that name in that row, as a click does; false when there is none.
    bool press(int row, const QString &button);

    static constexpr int kHeaderLines = 2;

private:
    // What each column needs for its header and cells to show whole.
    void measureColumns();

    std::vector<TaskTableColumn> m_columns;
    std::vector<int> m_leastWidths;
    TaskTableModel *m_model;
    QListView *m_view;
    QWidget *m_header;
};

/*
 * Shows tasks as rows painted by a delegate, without a widget per cell. setRows() hands the rows
 * to the model and then measures the least width each column needs; columnRects() shares out the
 * real width from those figures, and buttonRects() places the buttons in the last column. Header,
 * row painting, clicks and tooltips all ask these two methods, so what is seen and what reacts
 * stay in the same place. The last column is kept for buttons, and a table needs at least one
 * column.
 */
#include "nas_pc/pages/download/download_task_table.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/max_lines_label.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kDark(0x2B, 0x29, 0x29);
const QColor kDivider(0xEB, 0xEE, 0xF5);
const QColor kTrack(0xE4, 0xE7, 0xED);
constexpr int kLeftMargin = 15;
constexpr int kBarWidth = 100;
// The bar is not squeezed below this width, and measureColumns() counts it into the least width of
// a progress column.
constexpr int kLeastBarWidth = 20;
constexpr int kBarHeight = 6;
// Kept free beside a cell's text, so that neighbouring texts do not touch.
constexpr int kCellPadding = 8;

// Measuring and painting both take their font from here; with different fonts the measured least
// widths would not fit the painted texts.
QFont tableFont(const QFont &base)
{
    return getBlackStyle(14).font(base);
}

void drawText(QPainter &painter, const QRect &area, const QString &text, const QColor &color, bool centred,
              int maxLines)
{
    painter.setPen(color.isValid() ? color : kDark);
    const QFontMetrics metrics(painter.font());
    const Qt::Alignment horizontal = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    // Whole words on each line; what does not fit ends in "…".
    const QStringList lines = MaxLinesLabel::linesOf(text, painter.font(), area.width(), std::max(maxLines, 1));
    const int height = metrics.lineSpacing();
    // Centres the whole block of lines. In a cell at 0 with height 40, center().y() is 19, so two
    // lines of 18 start at 20 - 18 = 2 and end at 38.
    int top = area.center().y() + 1 - height * int(lines.size()) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), height), horizontal | Qt::AlignVCenter, line);
        top += height;
    }
}

void drawProgress(QPainter &painter, const QRect &cell, const TaskRowCell &content)
{
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(content.text);
    // A narrow cell shortens the bar, never the figure beside it.
    const int barWidth = std::clamp(cell.width() - 5 - textWidth - kCellPadding, kLeastBarWidth, kBarWidth);
    // In a cell 120 wide with a figure 40 wide, the bar gets 120 - 5 - 40 - 8 = 67; the total is
    // 112, so the bar starts 4 from the cell's left edge.
    const int total = barWidth + 5 + textWidth;
    const int left = cell.left() + std::max(0, (cell.width() - total) / 2);
    const QRectF bar(left, cell.center().y() - kBarHeight / 2.0, barWidth, kBarHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTrack);
    painter.drawRoundedRect(bar, 5, 5);
    // A ratio outside 0 to 1 is limited here, so the fill cannot run past the track.
    const double ratio = std::clamp(content.progress.value_or(0), 0.0, 1.0);
    if (ratio > 0) {
        // The fill is a plain rectangle clipped to the track's rounded shape: at 0.5 its left
        // corners are round and its right edge is straight, in the middle of the bar.
        QPainterPath clip;
        clip.addRoundedRect(bar, 5, 5);
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(QRectF(bar.left(), bar.top(), bar.width() * ratio, bar.height()), content.barColor);
        painter.restore();
    }
    drawText(painter, QRect(int(bar.right()) + 5, cell.top(), textWidth + 2, cell.height()), content.text,
             content.color, false, 1);
}

// Paints the rows and handles their clicks and tooltips straight from the TaskRow, not through the
// model's data(). It keeps no geometry between calls; positions are worked out anew from the row's
// rectangle each time.
class TaskRowDelegate : public QStyledItemDelegate
{
public:
    TaskRowDelegate(TaskTable &table, std::vector<TaskTableColumn> columns, QWidget *viewport)
        : QStyledItemDelegate(&table)
        , m_table(table)
        , m_columns(std::move(columns))
        , m_tip(AboveToolTip::forParts(viewport))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return listRowSize(TaskTable::kRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TaskRow &row = m_table.model().row(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(tableFont(option.font));
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, QColor(0xF5, 0xF7, 0xFA));
        const std::vector<QRect> cells = m_table.columnRects(option.rect);
        // Stops one column early, because the last one belongs to the buttons; a row with fewer
        // cells leaves the remaining columns blank.
        for (std::size_t i = 0; i < row.cells.size() && i + 1 < cells.size(); ++i) {
            const TaskRowCell &cell = row.cells[i];
            if (cell.progress)
                drawProgress(*painter, cells[i], cell);
            else
                drawText(*painter, cells[i], cell.text, cell.color, m_columns[i].centred, cell.maxLines);
        }
        const std::vector<QRect> buttons = m_table.buttonRects(row, cells.back());
        for (std::size_t i = 0; i < buttons.size(); ++i)
            assetIcon(row.buttons[i].image).paint(painter, buttons[i]);
        painter->setPen(QPen(kDivider, 0.7));
        // bottom() is the last pixel row inside the rectangle, and the added 0.5 runs the line
        // through that pixel row's middle.
        painter->drawLine(QPointF(option.rect.left(), option.rect.bottom() + 0.5),
                          QPointF(option.rect.right(), option.rect.bottom() + 0.5));
        painter->restore();
    }

    // Runs a button's action when the left mouse button is released over it. Other events return
    // false and are left to the view.
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const std::optional<std::size_t> hit = buttonAt(option.rect, index, mouse->position().toPoint());
        if (!hit)
            return false;
        // The action may replace the rows: run it from a copy.
        const std::function<void()> action = m_table.model().row(index.row()).buttons[*hit].action;
        // A button without an action still takes the click.
        if (action)
            action();
        return true;
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // The view asks for the room under the rows too, with no row.
        if (!index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const TaskRow &row = m_table.model().row(index.row());
        // The tip opens above the button or the cell the pointer rests on.
        QString tip;
        QRect part;
        const std::vector<QRect> cells = m_table.columnRects(option.rect);
        if (const auto hit = buttonAt(option.rect, index, event->pos())) {
            tip = row.buttons[*hit].tooltip;
            part = m_table.buttonRects(row, cells.back())[*hit];
        }
        // A button's own tip goes first. A button with an empty tip, or a pointer beside the
        // buttons, falls through to the cell below the pointer.
        for (std::size_t i = 0; tip.isEmpty() && i < row.cells.size() && i < cells.size(); ++i) {
            if (cells[i].contains(event->pos())) {
                tip = row.cells[i].tooltip;
                part = cells[i];
            }
        }
        if (tip.isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        m_tip->showAbove(part, tip);
        return true;
    }

private:
    // Finds the button under a point, or nothing. The reacting area is 4 px larger on every side
    // than the picture, so a 20 px button reacts within 28 by 28; where two areas meet, the left
    // button wins.
    std::optional<std::size_t> buttonAt(const QRect &rowRect, const QModelIndex &index, const QPoint &at) const
    {
        const TaskRow &row = m_table.model().row(index.row());
        const std::vector<QRect> buttons = m_table.buttonRects(row, m_table.columnRects(rowRect).back());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].adjusted(-4, -4, 4, 4).contains(at))
                return i;
        }
        return std::nullopt;
    }

    TaskTable &m_table;
    std::vector<TaskTableColumn> m_columns;
    AboveToolTip *m_tip;
};

// Draws the column titles with the same columnRects() as the rows, so that titles and cells line
// up. Titles are functions called at each paint, which is why a language switch needs only an
// update() here; TaskTable measures the new texts itself.
class TaskTableHeader : public QWidget
{
public:
    TaskTableHeader(TaskTable &table, std::vector<TaskTableColumn> columns)
        : m_table(table)
        , m_columns(std::move(columns))
    {
        setFixedHeight(TaskTable::kRowHeight);
        bindTexts(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(tableFont(font()));
        const std::vector<QRect> cells = m_table.columnRects(rect());
        for (std::size_t i = 0; i < cells.size(); ++i)
            drawText(painter, cells[i], m_columns[i].title(), kDark, m_columns[i].centred, TaskTable::kHeaderLines);
        painter.setPen(QPen(kDivider, 1));
        painter.drawLine(0, 0, width(), 0);
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    TaskTable &m_table;
    std::vector<TaskTableColumn> m_columns;
};

} // namespace

void TaskTableModel::setRows(std::vector<TaskRow> rows)
{
    // The reset invalidates every index and replaces the stored rows, so a reference to a row or
    // its buttons must not be used after this.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TaskTableModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: the count belongs to the invalid root index, and a row itself has no
    // children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Answers only the accessible text role, with the tooltip of the first cell, so that assistive
// tools get a text for a row the delegate paints itself. Other roles and rows without cells give
// an empty value.
QVariant TaskTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::AccessibleTextRole || m_rows[std::size_t(index.row())].cells.empty())
        return {};
    return m_rows[std::size_t(index.row())].cells.front().tooltip;
}

TaskTable::TaskTable(std::vector<TaskTableColumn> columns, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_model(new TaskTableModel(this))
    , m_view(new QListView(this))
    , m_header(new TaskTableHeader(*this, columns))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kLeftMargin, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_view->setModel(m_model);
    // The table and the header have taken their own copies of the columns by now, so the last use
    // may move them.
    m_view->setItemDelegate(new TaskRowDelegate(*this, std::move(columns), m_view->viewport()));
    // Lets the view take one row's size for all of them, which holds because sizeHint() does not
    // depend on the index.
    m_view->setUniformItemSizes(true);
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    column->addWidget(m_view, 1);
    bindTexts(this, [this] { measureColumns(); });
}

// Measuring has to follow the model's change, since it reads the rows back from the model.
void TaskTable::setRows(std::vector<TaskRow> rows)
{
    m_model->setRows(std::move(rows));
    measureColumns();
}

// Works out the width below which each column would lose content: the larger of what its title and
// its widest cell need. It runs again after new rows and after a language switch, as both change
// the texts.
void TaskTable::measureColumns()
{
    const QFont font = tableFont(this->font());
    const QFontMetrics metrics(font);
    // columnRects() reads one entry per column, so this vector must be as long as m_columns before
    // anything is laid out.
    m_leastWidths.assign(m_columns.size(), 0);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_leastWidths[i] = MaxLinesLabel::leastWidth(m_columns[i].title(), font, kHeaderLines) + kCellPadding;
    for (const TaskRow &row : m_model->rows()) {
        for (std::size_t i = 0; i < row.cells.size() && i + 1 < m_columns.size(); ++i) {
            const TaskRowCell &cell = row.cells[i];
            // A progress cell needs its shortest bar, the gap and the figure: with a figure 40
            // wide, 20 + 5 + 40, and 8 of padding on top make 73.
            const int least = cell.progress ? kLeastBarWidth + 5 + metrics.horizontalAdvance(cell.text)
                                            : MaxLinesLabel::leastWidth(cell.text, font, std::max(cell.maxLines, 1));
            m_leastWidths[i] = std::max(m_leastWidths[i], least + kCellPadding);
        }
        // The empty rectangle will do, as only the distance between the outermost buttons counts
        // and not where they stand.
        const std::vector<QRect> buttons = buttonRects(row, QRect());
        if (!buttons.empty())
            m_leastWidths.back() = std::max(m_leastWidths.back(), buttons.back().right() - buttons.front().left() + 1 + kCellPadding);
    }
    update();
    m_view->viewport()->update();
}

// Divides a row's width among the columns; one with width 0 takes what the others leave. Take
// widths 0, 200, 100 with least widths 60, 100, 50 in 385 px. The set columns ask for 300 but only
// 385 - 160 = 225 is free, so 75 is short. They can spare 100 + 50 = 150, each gives up half of
// its spare part, and the result is 160, 150, 75.
std::vector<QRect> TaskTable::columnRects(const QRect &area) const
{
    // The name column keeps a readable width: in a narrow window the set
    // columns give up their room beyond what they need whole, in proportion.
    constexpr int kNameMinimum = 160;
    int full = 0;
    int spare = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        full += m_columns[i].width;
        spare += std::max(0, m_columns[i].width - m_leastWidths[i]);
    }
    const int shortfall = std::max(0, full - (area.width() - kNameMinimum));
    // Capped at 1, so no column gives up more than its spare part. When even that is too little,
    // the name column drops below its minimum: the same columns in 250 px end as 100, 100, 50.
    const double given = spare > 0 ? std::min(1.0, double(shortfall) / spare) : 0.0;
    std::vector<int> widths;
    int fixed = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int room = m_columns[i].width;
        // Rounding up gives away a whole pixel rather than part of one, so that rounding does not
        // cut into the name column's minimum. A column whose least width exceeds its set width
        // keeps the set width.
        widths.push_back(room - int(std::ceil(std::max(0, room - m_leastWidths[i]) * given)));
        fixed += room > 0 ? widths.back() : 0;
    }
    const int rest = std::max(0, area.width() - fixed);
    std::vector<QRect> rects;
    int left = area.left();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int width = m_columns[i].width > 0 ? widths[i] : rest;
        rects.emplace_back(left, area.top(), width, area.height());
        left += width;
    }
    return rects;
}

// Places the row's buttons side by side, centred in the cell as one group, in the order of
// row.buttons; callers use the position in the result as the button's index.
std::vector<QRect> TaskTable::buttonRects(const TaskRow &row, const QRect &cell) const
{
    int total = 0;
    for (const TaskTableButton &button : row.buttons)
        total += button.size;
    // The gaps are one fewer than the buttons; max() keeps a row without buttons from getting a
    // negative total.
    total += kButtonGap * std::max(0, int(row.buttons.size()) - 1);
    int left = cell.left() + (cell.width() - total) / 2;
    std::vector<QRect> rects;
    for (const TaskTableButton &button : row.buttons) {
        rects.emplace_back(left, cell.center().y() - button.size / 2 + 1, button.size, button.size);
        left += button.size + kButtonGap;
    }
    return rects;
}

// Runs the first button of that name that has an action, without a mouse event. Returns false for
// a row out of range or when no such button exists.
bool TaskTable::press(int row, const QString &button)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    for (const TaskTableButton &candidate : m_model->row(row).buttons) {
        if (candidate.name == button && candidate.action) {
            // Copied because the action may replace the rows and destroy the button it came from;
            // for the same reason the loop is left right after the call.
            const std::function<void()> action = candidate.action;
            action();
            return true;
        }
    }
    return false;
}

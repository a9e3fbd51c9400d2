/*
 * Paints a transfer row straight onto the view, without child widgets. The columns are measured
 * from the right edge (buttons, status, size), and the name takes what is left. Texts and icons
 * come ready-made from the model's row values, so painting only places, cuts and colours them. The
 * name and button rectangles have functions of their own, so that their geometry is defined in one
 * place.
 */
#include "nas_pc/pages/task/task_item_delegate.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/task/task_list_header.h"
#include "nas_pc/pages/task/task_list_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using namespace TaskColumns;

constexpr int kLeftPadding = 16;
constexpr int kIconSize = 40;
constexpr int kButtonSize = 26;
constexpr int kStatusRightMargin = 20;
constexpr int kLineHeight = 18;

const QColor kDark(0x2B, 0x29, 0x29);
const QColor kGrey(0x99, 0x99, 0x99);
const QColor kLightGrey(0xA3, 0xA3, 0xA3);
const QColor kTrack(0xEB, 0xEE, 0xF5);
const QColor kHover(0xF5, 0xF8, 0xFF);
const QColor kButtonBack(0xEA, 0xF1, 0xFE);

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// A job's name cut to `width`: a job inside a folder ("Large folder/Entry
// 0001.txt") gives up its folder first, which its neighbours share, so that
// its own name stays in sight ("Large…/Entry 0001.txt").
QString shownName(const QString &name, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    // Only a slash after the first character separates a folder; the job's own name keeps the
    // slash in front of it.
    const qsizetype slash = name.lastIndexOf(u'/');
    const QString own = slash > 0 ? name.mid(slash) : QString();
    // What the own name leaves for the folder: with a width of 200 and an own name of 150, the
    // folder gets 50.
    const int folderRoom = width - metrics.horizontalAdvance(own);
    if (slash > 0 && folderRoom > 0) {
        const QString folder = metrics.elidedText(name.left(slash), Qt::ElideRight, folderRoom);
        // Measured again, because the shortened folder may be empty or the joined text still too
        // wide. Then the whole name is cut at its end instead.
        if (!folder.isEmpty() && metrics.horizontalAdvance(folder + own) <= width)
            return folder + own;
    }
    return metrics.elidedText(name, Qt::ElideRight, width);
}

// QRect::right() is the last pixel inside the row, hence the + 1: a row from 0 with width 1000 has
// right() 999, and the column ends at 1000.
int operationLeft(const QRect &row)
{
    return row.right() + 1 - kOperation;
}

int statusLeft(const QRect &row)
{
    return operationLeft(row) - kStatus;
}

int sizeLeft(const QRect &row)
{
    return statusLeft(row) - kSize;
}

// Null when the index belongs to another kind of model, such as a proxy; paint then draws nothing.
const TaskListModel *modelOf(const QModelIndex &index)
{
    return qobject_cast<const TaskListModel *>(index.model());
}

// Draws one to three lines as a block centred in the column: the completion text or progress bar,
// then speed and error where there are any.
void paintStatusColumn(QPainter &painter, const QRect &column, const TaskRowValues &values, const QFont &small)
{
    const int lines = 1 + (values.speedLine.isEmpty() ? 0 : 1) + (values.errorLine.isEmpty() ? 0 : 1);
    // Three lines are 54 pixels high, so the block starts 27 above the centre; a single line
    // starts 9 above it.
    int y = column.center().y() - lines * kLineHeight / 2;
    painter.setFont(small);
    const QFontMetrics metrics(small);
    if (values.finished) {
        const int textWidth = metrics.horizontalAdvance(values.completeText);
        // Icon (15 pixels) and text are centred together as one piece.
        const int left = column.center().x() - (15 + textWidth) / 2;
        drawAsset(painter, QRect(left, y + (kLineHeight - 15) / 2, 15, 15), values.completeIcon);
        painter.setPen(kLightGrey);
        painter.drawText(QRect(left + 15, y, column.right() - left - 15, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(values.completeText, Qt::ElideRight, column.right() - left - 15));
    } else {
        // The track is 4 pixels high, so starting 2 above the middle of the line centres it.
        const QRectF track(column.left(), y + kLineHeight / 2.0 - 2, column.width() - kStatusRightMargin, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTrack);
        painter.drawRoundedRect(track, 2, 2);
        // Without progress only the empty track shows; values above 1 are capped so that the fill
        // never leaves the track.
        if (values.progress > 0) {
            painter.setBrush(QColor(AppTheme::kPrimary));
            painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * std::min(values.progress, 1.0), 4),
                                    2, 2);
        }
    }
    const Qt::Alignment alignment = (values.finished ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    if (!values.speedLine.isEmpty()) {
        // y moves down only for a line that is drawn, so an error without a speed takes the second
        // line.
        y += kLineHeight;
        const QString speed = values.speedLine;
        const int speedWidth = metrics.horizontalAdvance(speed);
        painter.setPen(QColor(AppTheme::kPrimary));
        painter.drawText(QRect(column.left(), y, column.width(), kLineHeight), alignment, speed);
        painter.setPen(kDark);
        // The remaining time follows directly after the speed and is cut to what the column has
        // left.
        painter.drawText(QRect(column.left() + speedWidth, y, column.width() - speedWidth, kLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(values.remaining, Qt::ElideRight, column.width() - speedWidth));
    }
    if (!values.errorLine.isEmpty()) {
        y += kLineHeight;
        painter.setPen(QColor(AppTheme::kDanger));
        painter.drawText(QRect(column.left(), y, column.width(), kLineHeight), alignment,
                         metrics.elidedText(values.errorLine, Qt::ElideRight, column.width()));
    }
}

} // namespace

QSize TaskItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return listRowSize(kRowHeight);
}

// The left edge lies 16 + 40 + 12 = 68 pixels into the row, past the icon, and the right edge
// keeps 12 pixels from the size column. paint puts the status text 22 pixels lower, directly below
// this rectangle.
QRect TaskItemDelegate::nameRect(const QRect &row)
{
    const int left = row.left() + kLeftPadding + kIconSize + 12;
    return {left, row.top() + 14, sizeLeft(row) - 12 - left, 22};
}

// Places up to three buttons in the operation column. The result keeps the indices of
// values.buttons, and a button without an action leaves an empty rectangle. The font must be the
// one the row is painted with, since text buttons are as wide as their text.
std::array<QRect, 3> TaskItemDelegate::buttonRects(const QRect &row, const TaskRowValues &values, const QFont &font)
{
    const QFontMetrics metrics(sized(font, 12));
    std::array<int, 3> widths{};
    int used = 0;
    int shown = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const TaskRowButton &button = values.buttons[i];
        if (button.action == TaskRowAction::none)
            continue;
        // A text button gets 12 pixels of padding but at most half the column; an icon button is a
        // fixed square.
        widths[i] = button.icon.isEmpty() ? std::min(metrics.horizontalAdvance(button.text) + 12, kOperation / 2)
                                          : kButtonSize;
        used += widths[i];
        ++shown;
    }
    std::array<QRect, 3> rects;
    // The free space is split evenly before, between and after the buttons: two icon buttons use
    // 52 pixels and leave three equal gaps. With none shown the division is skipped.
    const int gap = shown > 0 ? (kOperation - used) / (shown + 1) : 0;
    int x = operationLeft(row) + gap;
    for (std::size_t i = 0; i < 3; ++i) {
        // A width of 0 marks a button without an action, as shown ones are at least 12 wide.
        if (widths[i] == 0)
            continue;
        rects[i] = QRect(x, row.center().y() - kButtonSize / 2, widths[i], kButtonSize);
        x += widths[i] + gap;
    }
    return rects;
}

void TaskItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TaskListModel *model = modelOf(index);
    // Values and job are fetched by row number below, so the row has to exist in the model first.
    if (!model || index.row() >= model->rowCount())
        return;
    const TaskRowValues &values = model->values(index.row());
    const JobDetail &job = model->job(index.row());
    const QRect row = option.rect;
    // The view uses the same painter for other rows, so pen, brush, font and hints are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Filled first, so that everything else lies on top of the hover colour.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, kHover);

    drawAsset(*painter, QRect(row.left() + kLeftPadding, row.center().y() - kIconSize / 2, kIconSize, kIconSize),
              values.icon);
    const QFont base = sized(option.font, 14);
    const QFont small = sized(option.font, 12);
    const QRect name = nameRect(row);
    painter->setFont(base);
    painter->setPen(kDark);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      shownName(job.job.name, QFontMetrics(base), name.width()));
    painter->setFont(small);
    painter->setPen(kGrey);
    painter->drawText(name.translated(0, 22), Qt::AlignLeft | Qt::AlignVCenter, values.statusText);

    painter->setFont(base);
    painter->setPen(kLightGrey);
    painter->drawText(QRect(sizeLeft(row), row.top(), kSize, row.height()), Qt::AlignCenter, values.sizeText);

    paintStatusColumn(*painter, QRect(statusLeft(row), row.top(), kStatus, row.height()), values, small);

    const std::array<QRect, 3> buttons = buttonRects(row, values, option.font);
    for (std::size_t i = 0; i < 3; ++i) {
        const TaskRowButton &button = values.buttons[i];
        // Skips the slots without an action; the index still matches the button's values.
        if (buttons[i].isEmpty())
            continue;
        if (!button.icon.isEmpty()) {
            drawAsset(*painter, buttons[i], button.icon);
            continue;
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(kButtonBack);
        painter->drawRoundedRect(buttons[i], 4, 4);
        painter->setFont(small);
        painter->setPen(QColor(AppTheme::kPrimary));
        painter->drawText(buttons[i], Qt::AlignCenter, button.text);
    }
    // The separator comes last, over the hover fill, on the row's lowest pixel line.
    painter->setPen(QColor(0xEB, 0xEE, 0xF5));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

/*
 * Paints a recycle bin row straight from the view model, using the index only for its row number.
 * The column positions are worked out from the row's right edge leftwards, while the check box,
 * icon and name start from its left edge. The path column gives up width in narrow rows, and
 * pathWidth is shared with the page header, which sizes its path title by it. Names and paths go
 * through twoLines before they are drawn.
 */
#include "nas_pc/pages/trash/trash_row_delegate.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/trash/trash_view_model.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Right edges of the fixed columns, from the row's right.
int daysLeft(const QRect &row) { return row.right() - TrashRowDelegate::kDaysWidth - 10; }
// Each column's left edge is the edge of the column to its right minus its own width. A row 1000
// wide at x 0 has right() 999, so days start at 869, dates at 669, sizes at 589 and the path at
// 379.
int dateLeft(const QRect &row) { return daysLeft(row) - TrashRowDelegate::kDateWidth; }
int sizeLeft(const QRect &row) { return dateLeft(row) - TrashRowDelegate::kSizeWidth; }
int pathLeft(const QRect &row) { return sizeLeft(row) - TrashRowDelegate::pathWidth(row.width()) - 10; }
// Where the name starts, from the row's left: after the check box and the icon.
constexpr int kNameOffset = TrashRowDelegate::kCheckColumn + 56;

// Where `text` breaks into its first line within `width`: after the last
// word that fits; 0 when not even its first word does.
qsizetype firstLineEnd(const QString &text, const QFontMetrics &metrics, int width)
{
    // Walks the places where a line may break and keeps the last one that fits. Spaces at the
    // break are trimmed before measuring, so they cannot push a fitting word out. The end of the
    // text is not tried, because twoLines has already found the whole text too wide. "Holiday
    // photos" with room for one word gives 8, the position after the space.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype end = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(at).trimmed()) > width)
            break;
        end = at;
    }
    return end;
}

void drawTwoLines(QPainter &painter, const QRect &rect, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    const QStringList lines = TrashRowDelegate::twoLines(text, metrics, rect.width());
    const int height = metrics.height();
    // Centres the block of one or two lines on the row. With a line height of 17 and a centre at
    // 31, two lines start at 14 and one starts at 23.
    int top = rect.center().y() - height * int(lines.size()) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(rect.left(), top, rect.width(), height), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += height;
    }
}

} // namespace

TrashRowDelegate::TrashRowDelegate(TrashViewModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QSize TrashRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return listRowSize(kRowHeight);
}

int TrashRowDelegate::pathWidth(int rowWidth)
{
    // What the name, the path and the gaps after each have between the icon and the size column.
    const int shared = rowWidth - 1 - kDaysWidth - 10 - kDateWidth - kSizeWidth - kNameOffset - 20;
    // The 1 taken off above matches right() being one less than the width. At 1000 pixels shared
    // is 465, and its half of 232 is capped at 200. At 700 it is 165, so the path gets 82 and
    // nameRect is left with 83. The lower bound keeps rows narrower than 535 from giving a
    // negative width.
    return std::clamp(shared / 2, 0, kPathWidth);
}

QRect TrashRowDelegate::checkRect(const QRect &row)
{
    // The box starts 16 pixels in, like the select-all box in the page header.
    return {row.left() + 16, row.center().y() - 8, 16, 16};
}

QRect TrashRowDelegate::nameRect(const QRect &row)
{
    const int left = row.left() + kNameOffset;
    return {left, row.top(), pathLeft(row) - left - 10, row.height()};
}

QRect TrashRowDelegate::pathRect(const QRect &row)
{
    return {pathLeft(row), row.top(), pathWidth(row.width()), row.height()};
}

QStringList TrashRowDelegate::twoLines(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    // A split of 0 means that there is no usable break, as in one long word, and the text is then
    // cut on a single line.
    const qsizetype split = firstLineEnd(text, metrics, width);
    if (split == 0)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    return {text.left(split).trimmed(), metrics.elidedText(text.mid(split).trimmed(), Qt::ElideRight, width)};
}

QString TrashRowDelegate::shownName(const QString &name)
{
    return name.size() <= kNameLimit ? name : name.left(kNameLimit) + QStringLiteral("...");
}

QString TrashRowDelegate::shownSize(qint64 size)
{
    return size != 0 ? filesize(size) : QStringLiteral("-");
}

void TrashRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view may still ask for a row that the data no longer has, for instance after the bin was
    // cleared, and such a row is left unpainted.
    if (index.row() >= m_model.data.size())
        return;
    const SdkRecycleAllItem &entry = m_model.data.at(index.row());
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = m_model.isSelected(entry.recycle_id());
    if (selected || option.state & QStyle::State_MouseOver)
        painter->fillRect(rect, FileItemLook::hoverTile());
    // Drawn after the hover fill, which would otherwise cover it.
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), FileItemLook::line());
    FileItemLook::drawCheckBox(*painter, checkRect(rect),
                               selected ? FileItemLook::CheckState::checked : FileItemLook::CheckState::unchecked);

    // Both icons sit in a square of 45: the file picture is 36 wide and moved in by 4, the folder
    // picture takes the full width. The name starts 56 after this edge.
    const int iconLeft = rect.left() + kCheckColumn;
    if (entry.isFile())
        FileItemLook::drawAsset(*painter, QRect(iconLeft + 4, rect.center().y() - 22, 36, 45),
                                FileTypeUtils::getFileType(entry.fileExtName()));
    else
        FileItemLook::drawAsset(*painter, QRect(iconLeft, rect.center().y() - 18, 45, 36),
                                QStringLiteral("file/icon_file_normal"));

    QFont font = painter->font();
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    drawTwoLines(*painter, nameRect(rect), shownName(entry.filename()));
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    drawTwoLines(*painter, pathRect(rect), entry.org_path());
    painter->drawText(QRect(sizeLeft(rect), rect.top(), kSizeWidth, rect.height()), Qt::AlignCenter,
                      shownSize(entry.file_size()));
    painter->drawText(QRect(dateLeft(rect), rect.top(), kDateWidth, rect.height()), Qt::AlignCenter,
                      entry.delete_time());
    painter->drawText(QRect(daysLeft(rect), rect.top(), kDaysWidth, rect.height()), Qt::AlignCenter,
                      QString::number(entry.left_days()));
    painter->restore();
}

#pragma once

// Paints one entry of the recycle bin in the columns of the page: check box,
// icon and name, original path, size, deletion date and days left.
#include <QStyledItemDelegate>

class QFontMetrics;
class SdkRecycleAllItem;
class TrashViewModel;

class TrashRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 64;
    static constexpr int kCheckColumn = 48;
    static constexpr int kPathWidth = 200;
    static constexpr int kSizeWidth = 80;
    static constexpr int kDateWidth = 200;
    static constexpr int kDaysWidth = 120;
    static constexpr int kNameLimit = 22;

    explicit TrashRowDelegate(TrashViewModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The path column's width in a row `rowWidth` wide: its set width, or in a
    // narrow row the half of what the name and path share, so that names keep
    // as much room as paths.
    static int pathWidth(int rowWidth);
    static QRect checkRect(const QRect &row);
    static QRect nameRect(const QRect &row);
    static QRect pathRect(const QRect &row);
    // The name as the row shows it: at most 22 characters, then "...".
    static QString shownName(const QString &name);
    // The lines a name or path takes in `width`: one, or two broken between
    // words; what does not fit is cut with "…" (the tooltip shows it whole).
    static QStringList twoLines(const QString &text, const QFontMetrics &metrics, int width);
    // The size column: "-" for 0.
    static QString shownSize(qint64 size);

private:
    TrashViewModel &m_model;
};

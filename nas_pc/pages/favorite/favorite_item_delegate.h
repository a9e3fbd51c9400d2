#pragma once

// Paints one favourite: icon, name (with a ring while a document is being
// fetched), date and size, in columns of 6, 2 and 1 shares; the date column
// is never narrower than a whole date and time.
#include <QStyledItemDelegate>

class FileThumbnails;
class SdkFileItem;
struct FileImage;

class FavoriteItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 60;
    static constexpr int kIconSize = 36;
    static constexpr int kLeftPadding = 14;

    // The columns of a row (and of the column header) `width` wide: name, date, size.
    struct Columns
    {
        int nameLeft, nameWidth, timeLeft, timeWidth, sizeLeft, sizeWidth;
    };
    static Columns columns(int width);

    // The picture of a favourite.
    static FileImage imageOf(const SdkFileItem &item);

    FavoriteItemDelegate(FileThumbnails &thumbnails, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    FileThumbnails &m_thumbnails;
};

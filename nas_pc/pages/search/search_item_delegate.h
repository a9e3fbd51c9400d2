#pragma once

// Paints one search hit: check box, icon, the name with the keyword
// highlighted over the hit's path, the date and the size.
#include <QStyledItemDelegate>

#include <functional>

class FileThumbnails;
class SdkFileItem;

class SearchItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 64;
    static constexpr int kCheckLeft = 16;
    static constexpr int kCheckSize = 16;

    struct Reading
    {
        std::function<bool(const SdkFileItem &)> isSelected;
        std::function<QString()> keyword;
    };

    SearchItemDelegate(Reading reading, FileThumbnails &thumbnails, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the check box of a row lies within its rectangle.
    static QRect checkRect(const QRect &rowRect);

private:
    void paintIcon(QPainter &painter, const QRect &box, const SdkFileItem &item) const;

    Reading m_reading;
    FileThumbnails &m_thumbnails;
};

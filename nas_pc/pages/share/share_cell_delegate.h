#pragma once

// Paints one cell of the shares page: a share (the share picture) or an entry
// inside a share (its own picture), with the name and the owner under it and
// a ring while a document is being fetched; each shows whole as a tooltip over it.
#include <QStyledItemDelegate>

#include <functional>

class FileThumbnails;
class SdkFileItem;

class ShareCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kCellWidth = 130;
    static constexpr int kSpacing = 10;
    // Width to height 0.69.
    static constexpr int kCellHeight = 188;

    struct Cell
    {
        const SdkFileItem *item = nullptr;
        bool isShare = false;
        QString owner;
    };
    using CellOf = std::function<Cell(const QModelIndex &)>;

    ShareCellDelegate(CellOf cellOf, FileThumbnails &thumbnails, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    CellOf m_cellOf;
    FileThumbnails &m_thumbnails;
};

#pragma once

// Paints one entry of a folder: a table row (check box, icon, name, time,
// size) or a grid tile (icon, two lines of name, check mark on hover).
#include <QStyledItemDelegate>

#include <functional>

class FileThumbnails;
class SdkFileItem;

enum class FileViewMode { table, grid };

class FileItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Selection
    {
        std::function<bool(const SdkFileItem &)> isSelected;
        std::function<bool()> any;
    };

    static constexpr int kRowHeight = 56;
    static constexpr int kTimeWidth = 200;
    static constexpr int kSizeWidth = 100;
    static constexpr int kSizeRightMargin = 20;
    static constexpr int kTileSpacing = 10;
    static constexpr int kTileMaxWidth = 130;

    FileItemDelegate(FileViewMode mode, Selection selection, FileThumbnails &thumbnails, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setTileSize(QSize size) { m_tileSize = size; }

    // Where the check box of an item lies within its rectangle.
    QRect checkRect(const QRect &itemRect) const;
    // Whether the grid shows the check mark of an item.
    bool showsCheck(const SdkFileItem &item, bool hovered) const;

private:
    void paintRow(QPainter &painter, const QStyleOptionViewItem &option, const SdkFileItem &item) const;
    void paintTile(QPainter &painter, const QStyleOptionViewItem &option, const SdkFileItem &item) const;
    void paintIcon(QPainter &painter, const QRect &box, const SdkFileItem &item) const;

    FileViewMode m_mode;
    Selection m_selection;
    FileThumbnails &m_thumbnails;
    QSize m_tileSize{kTileMaxWidth, int(kTileMaxWidth / 0.8)};
};

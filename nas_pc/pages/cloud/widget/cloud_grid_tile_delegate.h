#pragma once

// One tile of a cloud folder's grid: the entry's picture at 76 with its name
// on at most two lines below, on a faint rounded ground, and the tick at the
// top right, shown while the pointer is over the tile or any entry is ticked.
// A click on the tick only ticks the entry.
#include "nas_pc/pages/cloud/widget/baidu_state.h"

#include <QStyledItemDelegate>

#include <memory>

class CloudGridTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // 130 wide, 4:5, with the grid's 10 pixels between tiles.
    static constexpr int kTileWidth = 130;
    static constexpr int kTileHeight = 162;
    static constexpr int kSpacing = 10;

    explicit CloudGridTileDelegate(std::shared_ptr<BaiduState> state, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The tick of the tile drawn in `cell`.
    static QRect tickRect(const QRect &cell);

private:
    std::shared_ptr<BaiduState> m_state;
};

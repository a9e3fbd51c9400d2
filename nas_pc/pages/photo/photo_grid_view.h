#pragma once

// The timeline of one tab: the repository's rows as day headers and square
// tiles in the grouped grid. Only the rows in view are painted, found by
// binary search; their thumbnails are asked for as they are painted and let
// go when they scroll away.
#include "nas_pc/pages/photo/photo_grid_layout.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <memory>

class FileThumbnails;
class PullGesture;
class RemoteRepository;
struct ImageRequest;
struct PhotoRows;

class PhotoGridView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMargin = 20; // left and right of the grid

    explicit PhotoGridView(RemoteRepository &repository, QWidget *parent = nullptr);
    ~PhotoGridView() override;

    const photo::SliverGroupedGridLayout &gridLayout() const { return m_layout; }
    // The row under a point of the viewport, -1 when none.
    int rowAt(QPoint point) const;
    // The rectangle of a row in the viewport.
    QRect rowRect(int row) const;
    // The first and last rows in view; {0, -1} when none.
    std::pair<int, int> visibleRows() const;

    // The picture request of a tile: the plain thumbnail of animated pictures,
    // the large one of the others, cached under the path alone.
    static ImageRequest thumbnailRequest(const QString &path, QSize size);

    // Lays `face` over the tiles: what it does not scroll itself, a pull past
    // its top say, and F5 come through to the timeline.
    void layOver(QWidget *face);

signals:
    // The user pulled the top of the timeline down or pressed F5: refresh.
    void pulledToRefresh();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void relayout();
    void setHovered(int row);
    void tap(int row, QPoint point);
    void paintHeader(QPainter &painter, const QRect &rect, int group);
    void paintTile(QPainter &painter, const QRect &rect, int albumIndex, bool hovered);
    static QRect hoverBox(const QRect &tile);
    static QRect headerBox(const QRect &header);

    RemoteRepository &m_repository;
    std::shared_ptr<const PhotoRows> m_rows;
    photo::SliverGridDelegateWithGrouped m_delegate;
    photo::SliverGroupedGridLayout m_layout{{}};
    FileThumbnails *m_thumbnails;
    PullGesture *m_pull;
    int m_hovered = -1;
};

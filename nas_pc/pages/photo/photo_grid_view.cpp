/*
 * Shows the repository's rows as a scrolling grid and turns clicks into selecting or opening
 * pictures. A change of the grouped rows replaces m_rows and runs relayout(), which rebuilds the
 * rectangles and the scroll range; painting and hit testing then both go through visibleRows() and
 * rowRect(). Rows and layout share one numbering, so they must be replaced together. Rows hold
 * album indices rather than paths, so lookups rely on the repository's items() being the album
 * those rows were built from. Clicks change the repository's selection, and its signals bring the
 * repaint.
 */
#include "nas_pc/pages/photo/photo_grid_view.h"

#include "nas_core/refresh/pull_gesture.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/utils/date_util.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_pc/pages/photo/photo_viewer.h"
#include "nas_pc/pages/photo/remote_repository.h"
#include "nas_sdk/struct/string_extension.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using nas_file_manager::i18n::t;

namespace {

constexpr int kCheckSize = 18;

} // namespace

PhotoGridView::PhotoGridView(RemoteRepository &repository, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_repository(repository)
    , m_rows(repository.groupItems())
    , m_thumbnails(new FileThumbnails([this] { viewport()->update(); }, this))
    , m_pull(new PullGesture(this))
{
    setObjectName(QStringLiteral("photoGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and hovering would not
    // show.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(60);
    // m_hovered is a position in the old rows; kept, it would mark whichever tile takes that
    // position in the new ones.
    connect(&repository.groupItems, &ObservableSignals::changed, this, [this] {
        m_rows = m_repository.groupItems();
        m_hovered = -1;
        relayout();
    });
    // Selection and mode change what is drawn on the rows but not their geometry, so a repaint is
    // enough.
    for (ObservableSignals *change : std::initializer_list<ObservableSignals *>{&repository.selectSet, &repository.createAlbum})
        connect(change, &ObservableSignals::changed, viewport(), qOverload<>(&QWidget::update));
    connect(m_pull, &PullGesture::fired, this, [this](PullGesture::Edge edge) {
        if (edge == PullGesture::Edge::top)
            emit pulledToRefresh();
    });
    relayout();
}

PhotoGridView::~PhotoGridView() = default;

void PhotoGridView::wheelEvent(QWheelEvent *event)
{
    // Always pullable, also while the rows are fewer than the view holds.
    if (m_pull->take(*event, verticalScrollBar()->value() == 0, false)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PhotoGridView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        emit pulledToRefresh();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PhotoGridView::layOver(QWidget *face)
{
    // Call this once per view: a widget holds a single layout, so a second one would not be
    // installed. The layout makes `face` a child of the viewport, which then owns it.
    auto *area = new QVBoxLayout(viewport());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(face);
}

void PhotoGridView::relayout()
{
    // One kind per row in row order, which is what lets a row number serve as the child index of
    // m_layout.
    auto types = std::make_shared<std::vector<photo::SliverGridItemType>>();
    types->reserve(m_rows->rows.size());
    for (const PhotoRow &row : m_rows->rows)
        types->push_back(row.header ? photo::SliverGridItemType::header : photo::SliverGridItemType::item);
    m_delegate.itemTypes = std::move(types);
    m_layout = m_delegate.getLayout(std::max(0, viewport()->width() - 2 * kMargin));
    // Rounded up so that a fractional last line can still be scrolled fully into view.
    const int extent = int(std::ceil(m_layout.computeMaxScrollOffset(int(m_rows->rows.size()))));
    verticalScrollBar()->setPageStep(viewport()->height());
    // The extra margin leaves a gap under the last line. An extent of 1000 in a viewport 600 high
    // gives a range of 0 to 420; content that fits gives 0 to 0. setRange() also pulls a scroll
    // position beyond the new end back into range.
    verticalScrollBar()->setRange(0, std::max(0, extent + kMargin - viewport()->height()));
    viewport()->update();
}

void PhotoGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PhotoGridView::scrollContentsBy(int, int)
{
    // No pixels are moved: rowRect() reads the scroll bar at each paint, so the deltas are not
    // needed.
    viewport()->update();
}

QRect PhotoGridView::rowRect(int row) const
{
    // Converts grid coordinates to viewport ones. A tile at x 110, y 145 with the bar at 100 lands
    // at x 130, y 45. A row outside the list gives an empty rectangle, which contains no point.
    const auto g = m_layout.getGeometryForChildIndex(row);
    return QRectF(kMargin + g.crossAxisOffset, g.scrollOffset - verticalScrollBar()->value(), g.crossAxisExtent,
                  g.mainAxisExtent)
        .toRect();
}

std::pair<int, int> PhotoGridView::visibleRows() const
{
    // The pair {0, -1} makes a loop from first to last run zero times, so callers need no check of
    // their own.
    if (m_rows->rows.empty())
        return {0, -1};
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    const auto &rects = m_layout.rects();
    // When all rows end above the view, the lookup for the first row would answer 0 and the rows
    // would be walked from the top, so this case is settled here.
    if (rects.back().bottom() <= top)
        return {0, -1};
    return {m_layout.getMinChildIndexForScrollOffset(top), m_layout.getMaxChildIndexForScrollOffset(bottom)};
}

int PhotoGridView::rowAt(QPoint point) const
{
    const auto [first, last] = visibleRows();
    // Only rows in view are tried, day headers included. Points in the margins or in the gaps
    // between tiles belong to no row.
    for (int row = first; row <= last; ++row) {
        if (rowRect(row).contains(point))
            return row;
    }
    return -1;
}

ImageRequest PhotoGridView::thumbnailRequest(const QString &path, QSize size)
{
    // Lower case is used for the type test alone; the URL and the key keep the path as it is. The
    // key's prefix keeps the two kinds of thumbnail apart.
    const bool animated = FileTypeUtils::isGif(path.toLower());
    ImageRequest request;
    request.url = QUrl(animated ? Thumbnail::thumbnail(path, QString()) : Thumbnail::thumbnailHigh(path, QString()));
    request.key = (animated ? QStringLiteral("photoThumb:") : QStringLiteral("photoThumbHigh:")) + path;
    request.size = size;
    return request;
}

QRect PhotoGridView::hoverBox(const QRect &tile)
{
    // Both paintTile() and tap() take the box from here, so the clickable spot follows the drawn
    // one.
    return {tile.left() + 16, tile.top() + 16, 15, 15};
}

QRect PhotoGridView::headerBox(const QRect &header)
{
    // For a header 35 high at y 0 the centre is 17, so the box starts at 8.
    return {header.left(), header.center().y() - kCheckSize / 2, kCheckSize, kCheckSize};
}

void PhotoGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const auto [first, last] = visibleRows();
    // The flag says whether this pass covers the whole viewport. A partial repaint skips tiles
    // that are still in view, so its requests are no full list of the pictures needed.
    m_thumbnails->paintPass(event->rect().contains(viewport()->rect()), [&] {
        for (int row = first; row <= last; ++row) {
            const QRect rect = rowRect(row);
            if (!rect.intersects(event->rect()))
                continue;
            const PhotoRow &entry = m_rows->rows[size_t(row)];
            if (entry.header)
                paintHeader(painter, rect, entry.index);
            else
                paintTile(painter, rect, entry.index, row == m_hovered);
        }
    });
}

void PhotoGridView::paintHeader(QPainter &painter, const QRect &rect, int group)
{
    const PhotoGroup &day = m_rows->groups[size_t(group)];
    int left = rect.left();
    if (m_repository.isCreateAlbum()) {
        // The box has just two states: a day that does not count as selected as a whole is drawn
        // unchecked.
        const bool all = m_repository.isSelect(groupPaths(day, m_repository.items()));
        FileItemLook::drawCheckBox(painter, headerBox(rect),
                                   all ? FileItemLook::CheckState::checked : FileItemLook::CheckState::unchecked);
        // The date moves right by the box and a gap of 3, 21 in all, and only in selection mode.
        left += kCheckSize + 3;
    }
    const TextStyle style = get999999Style(13);
    painter.setFont(style.font(font()));
    painter.setPen(style.color);
    // An invalid day marks the group of entries whose time could not be read.
    const QString text = day.day.isValid() ? day.day.toString(QStringLiteral("yyyy-MM-dd")) : t().common().unknown();
    painter.drawText(QRect(left, rect.top(), rect.right() - left, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void PhotoGridView::paintTile(QPainter &painter, const QRect &rect, int index, bool hovered)
{
    const SdkPhotoAlbum &album = m_repository.items();
    const QString path = album.pathAt(index);
    painter.fillRect(rect, palette().color(QPalette::Base));
    // The size is in device pixels, so thumbnails stay sharp on scaled screens.
    const ImageRequest request = thumbnailRequest(path, rect.size() * devicePixelRatioF());
    const QImage picture = m_thumbnails->picture(request);
    if (!picture.isNull())
        FileItemLook::drawCovering(painter, rect, picture);
    else if (m_thumbnails->failed(request.key))
        drawAsset(painter, QRect(rect.center() - QPoint(18, 18), QSize(36, 36)), QStringLiteral("file/icon_file_unknown"));

    const bool selecting = m_repository.isCreateAlbum();
    if (selecting) {
        const bool selected = m_repository.selectSet().contains(path);
        FileItemLook::drawCheckBox(painter, QRect(rect.left() + 8, rect.top() + 8, kCheckSize, kCheckSize),
                                   selected ? FileItemLook::CheckState::checked : FileItemLook::CheckState::unchecked);
    }
    if (album.fileTypeAt(index) == FileTypes::video) {
        const TextStyle style = getWhiteStyle(12);
        painter.setFont(style.font(font()));
        // A negative duration is shown as zero.
        const QString duration = DateUtil::formatDuration(std::chrono::seconds(std::max<qint64>(0, album.durationAt(index))));
        // Padding, icon, gap, text and padding: a text 40 wide makes a badge of 72. The text
        // offset below repeats 8 + 12 + 4 and must change along with it.
        const int width = 8 + 12 + 4 + painter.fontMetrics().horizontalAdvance(duration) + 8;
        const QRect badge(rect.right() - 10 - width, rect.bottom() - 10 - 20, width, 20);
        QPainterPath pill;
        pill.addRoundedRect(badge, 10, 10);
        painter.fillPath(pill, AppTheme::toastBackground());
        drawAsset(painter, QRect(badge.left() + 8, badge.top() + 4, 12, 12), QStringLiteral("photo/icon_play_s"));
        painter.setPen(style.color);
        painter.drawText(badge.adjusted(8 + 12 + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, duration);
    }
    // The box invites a click that starts selecting; in selection mode the check box above takes
    // its place.
    if (hovered && !selecting) {
        const QRect box = hoverBox(rect);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setPen(QPen(QColor(AppTheme::kPrimary), 0.75));
        // Half a pixel inwards puts the thin outline on pixel centres, which keeps it crisp with
        // antialiasing on.
        painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (album.livpAt(index))
        drawAsset(painter, QRect(rect.right() - 16 - 24, rect.top() + 16, 24, 24), QStringLiteral("photo/icon_has_livp"));
}

void PhotoGridView::setHovered(int row)
{
    if (row == m_hovered)
        return;
    const int old = std::exchange(m_hovered, row);
    // Only the row left and the row entered are repainted; -1 stands for no row and is passed
    // over.
    for (const int changed : {old, row}) {
        if (changed >= 0)
            viewport()->update(rowRect(changed));
    }
    // The test for -1 has to come first, as the row is used as an index right after it.
    const bool tile = row >= 0 && !m_rows->rows[size_t(row)].header;
    viewport()->setCursor(tile ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PhotoGridView::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PhotoGridView::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void PhotoGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        const int row = rowAt(point);
        if (row >= 0)
            tap(row, point);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void PhotoGridView::tap(int row, QPoint point)
{
    // A copy, so the entry stays valid even if m_rows is replaced while the tap is handled.
    const PhotoRow entry = m_rows->rows[size_t(row)];
    const QRect rect = rowRect(row);
    if (entry.header) {
        // Headers react only in selection mode and only on the check box, with 4 pixels of
        // tolerance on each side.
        if (!m_repository.isCreateAlbum() || !headerBox(rect).adjusted(-4, -4, 4, 4).contains(point))
            return;
        m_repository.selectItems(groupPaths(m_rows->groups[size_t(entry.index)], m_repository.items()));
        // selectItems() can also take paths out, and an emptied selection ends the mode. The same
        // setCreateAlbum() call enters the mode further down, so the current mode must be known
        // before calling it.
        if (m_repository.selectSet().isEmpty())
            m_repository.setCreateAlbum();
        return;
    }
    const QString path = m_repository.items().pathAt(entry.index);
    if (m_repository.isCreateAlbum()) {
        m_repository.selectItems({path});
        if (m_repository.selectSet().isEmpty())
            m_repository.setCreateAlbum();
        return;
    }
    // Outside selection mode the corner box selects this tile and enters the mode; a click
    // elsewhere on the tile opens the viewer.
    if (hoverBox(rect).adjusted(-4, -4, 4, 4).contains(point)) {
        m_repository.selectItems({path});
        m_repository.setCreateAlbum();
        return;
    }
    // The viewer gets the album index, not the row number, which also counts the headers.
    openPhotoViewer(m_repository.items(), entry.index);
}

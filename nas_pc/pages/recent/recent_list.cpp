/*
 * Shows the history entries through a delegate that paints each row by hand, with no child widgets
 * in it. The row height, the painting and the click test each compute the same RecentEntryLayout
 * from the entry and the row's width, so a change to the layout reaches all three. Entries come
 * from the view model, while ticks live in RecentSdk and are looked up by history id at paint
 * time. A click either flips a tick there or calls open(), which turns the entry into file items
 * for the viewer.
 */
#include "nas_pc/pages/recent/recent_list.h"

#include "nas_core/observable/observable_list_model.h"
#include "nas_core/utils/date_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_pc/pages/recent/recent_entry_layout.h"
#include "nas_pc/pages/recent/recent_sdk.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

using nas_file_manager::i18n::t;

QColor recentPlaceholder() { return QColor(0xF2, 0xF3, 0xF5); }

// Describes the image to fetch for a tile. The key starts with the variant and holds the user, so
// that a whole file and a thumbnail, or the same path of two users, do not share a cache entry:
// /a.gif of U1000 becomes origin:U1000:/a.gif.
ImageRequest recentPicture(const QString &path, const QString &uname, QSize size)
{
    ImageRequest request;
    request.url = QUrl(recentImageUrl(path, uname));
    const bool whole = recentPictureIsWhole(path);
    request.key = (whole ? QStringLiteral("origin:") : QStringLiteral("thumbHigh:")) + uname + u':' + path;
    request.size = size;
    return request;
}

// Builds the file record the viewer needs from the little a history entry knows. The name is the
// last part of the path: /Pictures/a.jpg gives a.jpg.
SdkFileItem recentViewerItem(const QString &path, const QString &uname, bool livp, const char *kind)
{
    return SdkFileItem(Json{{"absolute_path", path.toStdString()},
                                       {"file_name", path.section(u'/', -1).toStdString()},
                                       {"uname", uname.toStdString()},
                                       {"file_type", kind},
                                       {"is_file", true},
                                       {"has_livp", livp}});
}

// Paints one entry along its layout.
class RecentEntryDelegate : public QStyledItemDelegate
{
public:
    RecentEntryDelegate(RecentViewModel &model, RecentSdk &sdk, FileThumbnails &thumbnails, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
        , m_sdk(sdk)
        , m_thumbnails(thumbnails)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A row past the end of the data gets an invalid size rather than a read out of range.
        if (index.row() >= m_model.data.size())
            return {};
        // The tile height depends on the width, so this must match the width of the rectangle
        // paint() receives, or the tiles will not fit the row. A view 924 wide counts as rows of
        // 900.
        const int width = option.widget ? option.widget->width() - 24 : option.rect.width();
        return {width, RecentEntryLayout::of(m_model.data.at(index.row()), {}, width).height};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() >= m_model.data.size())
            return;
        const SdkRecentHistoryItem &entry = m_model.data.at(index.row());
        const RecentEntryLayout layout = RecentEntryLayout::of(entry, option.rect.topLeft(), option.rect.width());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QFont font = painter->font();
        font.setPixelSize(18);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(layout.time, Qt::AlignLeft | Qt::AlignVCenter, entry.getString("create_time"));
        painter->fillRect(layout.divider, FileItemLook::line());

        FileItemLook::drawCheckBox(*painter, layout.check,
                                   m_sdk.isTicked(entry.history_id()) ? FileItemLook::CheckState::checked
                                                                       : FileItemLook::CheckState::unchecked);
        const bool pictures = entry.type() == 4;
        FileItemLook::drawAsset(*painter, layout.typeIcon,
                                pictures ? QStringLiteral("recent/icon_recent_image") : QStringLiteral("recent/icon_recent_video"));
        font.setPixelSize(14);
        font.setBold(false);
        painter->setFont(font);
        // Stays empty for a type that is neither 4 nor 5; such an entry still gets the video icon
        // and the video tile.
        QString title;
        if (pictures)
            title = t().mine().numImages(int(entry.pictureL().size()));
        else if (entry.type() == 5)
            title = entry.getString("file_name");
        const QFontMetrics metrics(font);
        painter->drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(title, Qt::ElideRight, layout.title.width()));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        // Elided on the left, so the end of a long text stays readable.
        painter->drawText(layout.from, Qt::AlignRight | Qt::AlignVCenter,
                          metrics.elidedText(t().lately().from(entry.term_model()), Qt::ElideLeft, layout.from.width()));

        const QList<SdkRecentHistoryPicture> shown = entry.pictureL();
        for (const RecentTile &tile : layout.tiles) {
            // The more tile draws a fixed picture and skips the request below, so the picture at
            // its index is not fetched for it.
            if (tile.more) {
                paintCovered(*painter, tile.rect, QStringLiteral("recent/icon_recent_image_default"), {});
                continue;
            }
            // The index is within the list, because the layout was made from this same entry.
            const SdkRecentHistoryPicture &picture = shown.at(tile.pictureIndex);
            const QImage image = m_thumbnails.picture(
                recentPicture(picture.absolutePath(), picture.uname(), tile.rect.size() * painter->device()->devicePixelRatioF()));
            paintCovered(*painter, tile.rect, {}, image);
            if (picture.livp())
                FileItemLook::drawAsset(*painter, QRect(tile.rect.right() - 28, tile.rect.top() + 8, 20, 20),
                                        QStringLiteral("file/icon_has_livp"));
        }
        // Picture entries leave this rectangle null.
        if (!layout.video.isNull())
            paintVideo(*painter, layout.video, entry);
        painter->restore();
    }

private:
    // A picture covering `rect` with rounded corners, or the grey stand-in.
    void paintCovered(QPainter &painter, const QRect &rect, const QString &asset, const QImage &image) const
    {
        QPainterPath clip;
        clip.addRoundedRect(rect, 4, 4);
        // The clip must not outlast this tile, or the next ones would be cut off by it.
        painter.save();
        painter.setClipPath(clip);
        if (!asset.isEmpty()) {
            FileItemLook::drawAsset(painter, rect, asset);
        } else if (!image.isNull()) {
            FileItemLook::drawCovering(painter, rect, image);
        } else {
            painter.fillRect(rect, recentPlaceholder());
            FileItemLook::drawAsset(painter, QRect(rect.center() - QPoint(17, 17), QSize(35, 35)),
                                    QStringLiteral("recent/icon_image_default"));
        }
        painter.restore();
    }

    // Draws the cover first, then the play icon and the length on top of it. The pen, brush and
    // font are left changed, which is fine only because paint() restores the painter right after
    // this call.
    void paintVideo(QPainter &painter, const QRect &rect, const SdkRecentHistoryItem &entry) const
    {
        const QImage image = m_thumbnails.picture(
            recentPicture(entry.absolutePath(), entry.uname(), rect.size() * painter.device()->devicePixelRatioF()));
        paintCovered(painter, rect, {}, image);
        FileItemLook::drawAsset(painter, QRect(rect.center() - QPoint(20, 20), QSize(40, 40)),
                                QStringLiteral("recent/icon_play"));
        // The length sits in a 65 x 25 label in the tile's bottom right corner.
        const QRect label(rect.right() - 65, rect.bottom() - 25, 65, 25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 0x80));
        painter.drawRoundedRect(label, 4, 4);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(label, Qt::AlignCenter, DateUtil::intToDuration(entry.getInt("duration")));
    }

    RecentViewModel &m_model;
    RecentSdk &m_sdk;
    FileThumbnails &m_thumbnails;
};

} // namespace

RecentList::RecentList(RecentViewModel &model, RecentSdk &sdk, QWidget *parent)
    : EntryListView(parent)
    , m_model(model)
    , m_sdk(sdk)
{
    setObjectName(QStringLiteral("recentList"));
    setModel(new ObservableListModel<SdkRecentHistoryItem>(model.data, this));
    setItemDelegate(new RecentEntryDelegate(model, sdk, thumbnails(), this));
    // Ticks are not part of the list model, so a change to them has to trigger the repaint itself.
    connect(&sdk.historyIds, &ObservableSignals::changed, viewport(), qOverload<>(&QWidget::update));
}

void RecentList::open(int row, int pictureIndex)
{
    if (row < 0 || row >= m_model.data.size())
        return;
    const SdkRecentHistoryItem &entry = m_model.data.at(row);
    QList<SdkFileItem> items;
    if (entry.type() == 4) {
        // All of the entry's pictures go to the viewer, including those without a tile. With nine
        // pictures the more tile opens at index 5, the sixth, and the rest follow it.
        for (const SdkRecentHistoryPicture &picture : entry.pictureL())
            items.append(recentViewerItem(picture.absolutePath(), picture.uname(), picture.livp(), "PIC"));
        previewFiles(items, std::clamp(pictureIndex, 0, RecentEntryLayout::kMaxTiles - 1), PreviewFrom::shared);
        return;
    }
    items.append(recentViewerItem(entry.absolutePath(), entry.uname(), false, "VIDEO"));
    previewFiles(items, 0, PreviewFrom::shared);
}

void RecentList::mouseReleaseEvent(QMouseEvent *event)
{
    EntryListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    const SdkRecentHistoryItem &entry = m_model.data.at(index.row());
    // In viewport coordinates, like the event's position, so the layout's rectangles can be tested
    // against the click directly.
    const QRect rect = visualRect(index);
    const RecentEntryLayout layout = RecentEntryLayout::of(entry, rect.topLeft(), rect.width());
    // The 16 x 16 box takes clicks 8 pixels beyond each edge, which makes a 32 x 32 target.
    if (layout.check.adjusted(-8, -8, 8, 8).contains(at)) {
        m_sdk.setTicked(entry.history_id(), !m_sdk.isTicked(entry.history_id()));
        return;
    }
    for (const RecentTile &tile : layout.tiles) {
        if (tile.rect.contains(at)) {
            open(index.row(), tile.pictureIndex);
            return;
        }
    }
    // A null rectangle contains no point, so a click beside the tiles of a picture entry does
    // nothing.
    if (layout.video.contains(at))
        open(index.row(), 0);
}

void RecentList::resizeEvent(QResizeEvent *event)
{
    EntryListView::resizeEvent(event);
    // The tiles follow the width: the rows' heights change with it.
    doItemsLayout();
}

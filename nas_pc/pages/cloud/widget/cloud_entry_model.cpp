/*
 * Presents a folder state's entries to the item views without keeping a copy: rows are read from
 * the shared dataList, and ticks from the set of selected fs_id values. Edits go the other way,
 * with setData() changing the state and the state's signal then telling the views to repaint.
 * Pictures come from a thumbnail helper that reports back when its images change, and until then
 * entryImage() supplies a substitute icon together with the size to draw it at.
 */
#include "nas_pc/pages/cloud/widget/cloud_entry_model.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/cloud/widget/cloud_thumbnail.h"
#include "nas_pc/pages/file/file_thumbnails.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

CloudEntryModel::CloudEntryModel(std::shared_ptr<BaiduState> state, QObject *parent)
    : QAbstractTableModel(parent)
    , m_state(std::move(state))
    , m_thumbnails(new FileThumbnails(
          [this] {
              // An empty listing has no last row, so index(-1, ...) would be invalid; the same
              // guard protects the selection handler.
              if (rowCount() > 0)
                  emit dataChanged(index(0, nameColumn), index(rowCount() - 1, nameColumn), {Qt::DecorationRole});
          },
          this))
{
    // The listing is rebuilt by whole passes; the ticks change in place.
    connect(&m_state->dataList, &ObservableSignals::changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_state->selection, &ObservableSignals::changed, this, [this] {
        // No roles are named, which tells the views that any role may have changed, over all rows
        // and columns.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
    });
}

int CloudEntryModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_state->dataList.size();
}

int CloudEntryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QString CloudEntryModel::sizeText(const SdkPanListData &entry)
{
    const qint64 size = entry.getInt("file_size");
    return entry.isFolder() || size < 1 ? QStringLiteral("-") : filesize(size);
}

QString CloudEntryModel::cloudEntryIcon(const SdkPanListData &entry)
{
    if (entry.isFolder())
        return QStringLiteral("file/icon_file_normal");
    return entry.fileExtName().isEmpty() ? QStringLiteral("cloud/icon_file") : FileTypeUtils::getFileType(entry.fileExtName());
}

CloudEntryModel::EntryImage CloudEntryModel::entryImage(const SdkPanListData &entry) const
{
    constexpr int iconSide = 40;
    constexpr int failedSide = 36;
    const qreal ratio = qApp->devicePixelRatio();
    // The request is in device pixels: at a ratio of 1.5 the side is 76 * 1.5 = 114, so the
    // picture stays sharp on a scaled screen.
    const int side = qRound(kThumbnailSide * ratio);
    const std::optional<ImageRequest> request = cloudThumbnailRequest(entry, m_state->panType, {side, side});
    if (!request)
        return {QIcon(assetResourcePath(cloudEntryIcon(entry))), iconSide};
    const QImage picture = m_thumbnails->picture(*request);
    // A null picture means either failed or not there yet. Failure gets the small unknown-file
    // icon; a pending one gets the type icon at full thumbnail size, so the tile keeps its
    // proportions when the picture arrives.
    if (picture.isNull()) {
        if (m_thumbnails->failed(request->key))
            return {QIcon(assetResourcePath(QStringLiteral("file/icon_file_unknown"))), failedSide};
        return {QIcon(assetResourcePath(cloudEntryIcon(entry))), kThumbnailSide};
    }
    // Cropped to fill the square, as the cache decodes it to cover the side.
    QRect square(0, 0, std::min(picture.width(), picture.height()), std::min(picture.width(), picture.height()));
    // A 200 x 152 picture gives a 152 square moved to x = 24, which trims the left and right edges
    // about equally.
    square.moveCenter(picture.rect().center());
    QPixmap pixmap = QPixmap::fromImage(picture.copy(square));
    // Marks the pixels as device pixels, so that 152 of them cover 76 logical ones at a ratio of
    // 2.
    pixmap.setDevicePixelRatio(ratio);
    return {QIcon(pixmap), kThumbnailSide};
}

QVariant CloudEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SdkPanListData &item = entry(index.row());
    // Ticks are keyed by fs_id and not by row, so they stay with their entries when the listing is
    // rebuilt and rows move.
    const bool ticked = m_state->selection.value().contains(item.getString("fs_id"));
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == nameColumn)
            return item.getString("file_name");
        if (index.column() == timeColumn)
            return item.createTime();
        return sizeText(item);
    case Qt::ToolTipRole:
        return index.column() == nameColumn ? QVariant(item.getString("file_name")) : QVariant();
    case Qt::DecorationRole:
        if (index.column() != nameColumn)
            return {};
        return entryImage(item).icon;
    case imageSideRole:
        // Goes through the same choice as the decoration, so the reported side fits the icon
        // returned for that entry.
        return entryImage(item).side;
    case Qt::CheckStateRole:
        return index.column() == nameColumn ? QVariant(ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == timeColumn)
            return int(Qt::AlignCenter);
        if (index.column() == sizeColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool CloudEntryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != nameColumn)
        return false;
    const QString fsId = entry(index.row()).getString("fs_id");
    const bool tick = value.toInt() == Qt::Checked;
    // toggle() flips the tick, so it is called only when the wanted state differs; setting Checked
    // twice leaves the entry ticked. Nothing is emitted here, as the selection's own signal
    // triggers the repaint.
    if (tick != m_state->selection.value().contains(fsId))
        m_state->toggle(fsId);
    return true;
}

Qt::ItemFlags CloudEntryModel::flags(const QModelIndex &index) const
{
    // Cells are not selectable in Qt's sense: which entries are chosen is held in the folder
    // state, apart from the view's selection model.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == nameColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

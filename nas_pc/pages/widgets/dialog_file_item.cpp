/*
 * Model and delegate for the rows of one chooser level. The model keeps the SdkFileItem entries
 * and turns a changed listing into either appended rows or a reset. For the decoration role it
 * hands out an icon name instead of a picture, and the delegate turns that name into a QIcon while
 * painting. Both sides therefore depend on iconOf returning the name of an asset that assetIcon
 * can load.
 */
#include "nas_pc/pages/widgets/dialog_file_item.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_core/widget/load_asset_image.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

void DialogFileListModel::setFolders(std::vector<SdkFileItem> folders)
{
    // The size test must come first: std::equal with four iterators reads as many new entries as
    // there are shown ones. An empty model leads every listing, so a first page arrives as
    // inserted rows.
    const bool leads = folders.size() >= m_folders.size()
                       && std::equal(m_folders.begin(), m_folders.end(), folders.begin(),
                                     [](const SdkFileItem &shown, const SdkFileItem &next) {
                                         return shown.absolutePath() == next.absolutePath()
                                                && shown.fileName() == next.fileName();
                                     });
    if (!leads) {
        beginResetModel();
        m_folders = std::move(folders);
        endResetModel();
        return;
    }
    if (folders.size() == m_folders.size())
        return;
    // The range is announced before m_folders changes, and its last row is inclusive: 3 shown and
    // 5 new folders give rows 3 to 4.
    beginInsertRows({}, int(m_folders.size()), int(folders.size()) - 1);
    m_folders = std::move(folders);
    endInsertRows();
}

int DialogFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_folders.size());
}

QVariant DialogFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SdkFileItem &folder = m_folders[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return folder.fileName();
    case Qt::DecorationRole:
        return DialogFileItem::iconOf(folder);
    default:
        return {};
    }
}

QString DialogFileItem::iconOf(const SdkFileItem &folder)
{
    // The first match wins, so a USB entry that is also a system one gets the USB icon.
    if (folder.isUSB())
        return QStringLiteral("file/icon_file_usb");
    if (folder.isSystem())
        return QStringLiteral("file/icon_file_system");
    if (folder.isDual())
        return QStringLiteral("file/icon_file_dual");
    return QStringLiteral("file/icon_file_normal");
}

void DialogFileItem::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    const int iconSize = 30;
    // For a row at top 0 and 45 high the centre is 22, so the icon covers y 8 to 37.
    const QRect iconRect(option.rect.left() + 16, option.rect.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    // Few icons, drawn for every visible row: each made once.
    static QHash<QString, QIcon> icons;
    const QString icon = index.data(Qt::DecorationRole).toString();
    auto found = icons.find(icon);
    if (found == icons.end())
        found = icons.insert(icon, assetIcon(icon));
    found->paint(painter, iconRect);
    const TextStyle style = get2B2929Style(14);
    painter->setFont(style.font(option.font));
    painter->setPen(style.color);
    // The icon ends at left + 45, so the name starts at left + 57 and stops 16 short of the right
    // edge.
    const QRect textRect = option.rect.adjusted(iconRect.right() + 12 - option.rect.left(), 0, -16, 0);
    const QString name = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}

QSize DialogFileItem::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return listRowSize(kHeight);
}

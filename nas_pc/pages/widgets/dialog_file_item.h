#pragma once

#include "nas_sdk/struct/file_item.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

// The folders of one chooser level, in the order of the folder listing.
class DialogFileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Takes the new folders: appended rows when the shown ones lead them
    // unchanged (a further page), else a new content.
    void setFolders(std::vector<SdkFileItem> folders);
    const std::vector<SdkFileItem> &folders() const { return m_folders; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<SdkFileItem> m_folders;
};

// Draws one folder row of the chooser (DialogFileItem): the folder's icon and
// its name on one line ending in "…", 45 high, lit while the mouse is over it.
class DialogFileItem : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kHeight = 45;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The icon of a folder entry: USB drive, system, dual-backup or plain.
    static QString iconOf(const SdkFileItem &folder);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#pragma once

// The entries of one cloud folder for the table and the grid: name with its
// tick, creation time and size, over the folder state's merged pages. A
// picture shows its thumbnail once the image cache has it, its type icon
// until then, and the unknown-file icon when it cannot be had.
#include "nas_pc/pages/cloud/widget/baidu_state.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <memory>

class FileThumbnails;

class CloudEntryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { nameColumn, timeColumn, sizeColumn, columnCount_ };
    // The side a tile draws the entry's picture at: a thumbnail and its stand-in
    // fill the square, the failure icon is smaller, other icons at 40.
    static constexpr int imageSideRole = Qt::UserRole + 1;

    explicit CloudEntryModel(std::shared_ptr<BaiduState> state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const SdkPanListData &entry(int row) const { return m_state->dataList.at(row); }

    // "-" for folders and sizes below 1 byte.
    static QString sizeText(const SdkPanListData &entry);
    // The folder icon, the type icon of the extension, or the plain file icon.
    static QString cloudEntryIcon(const SdkPanListData &entry);
    // The side of the square a thumbnail fills.
    static constexpr int kThumbnailSide = 76;

private:
    struct EntryImage
    {
        QIcon icon;
        int side;
    };
    EntryImage entryImage(const SdkPanListData &entry) const;

    std::shared_ptr<BaiduState> m_state;
    FileThumbnails *m_thumbnails;
};

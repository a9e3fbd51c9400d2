#pragma once

// The rows of one folder for the list and grid views, over the folder
// state's list. A new page is announced as inserted rows, a new order as one
// layout change, so that the views keep their scroll position and only a
// real replacement resets them.
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

class FileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FileListModel(const ObservableList<SdkFileItem> &source, QObject *parent = nullptr);

    // The entry's absolute path: what tells a row after a reload.
    static constexpr int kPathRole = Qt::UserRole;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const SdkFileItem &item(int row) const { return m_rows.at(std::size_t(row)); }
    const SdkFileItem &item(const QModelIndex &index) const { return item(index.row()); }
    // The entry of `index` when it is a row of a FileListModel, else null.
    static const SdkFileItem *entryAt(const QModelIndex &index);

private:
    void follow();
    bool insertNewRows(const QStringList &known, const QStringList &paths);
    bool reorderRows(const QStringList &known, const QStringList &paths);
    void moveRows(const QList<int> &order);

    const ObservableList<SdkFileItem> &m_source;
    // The rows the views know (copies share the entries' data), to tell what
    // a new list adds.
    std::vector<SdkFileItem> m_rows;
};

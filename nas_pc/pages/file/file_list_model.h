#pragma once

// The rows of one folder for the list and grid views, over the folder
// state's list without copying it. A new page is announced as inserted
// rows, a new order as one layout change, so that the views keep their
// scroll position and only a real replacement resets them.
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"

#include <QAbstractListModel>
#include <QStringList>

class FileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FileListModel(const ObservableList<SdkFileItem> &source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const SdkFileItem &item(int row) const { return m_source.at(row); }
    const SdkFileItem &item(const QModelIndex &index) const { return item(index.row()); }

private:
    void follow();
    bool insertNewRows(const QStringList &paths);
    bool reorderRows(const QStringList &paths);

    const ObservableList<SdkFileItem> &m_source;
    // The paths of the rows the views know, to tell what a new list adds.
    QStringList m_paths;
};

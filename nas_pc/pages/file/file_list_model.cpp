#include "nas_pc/pages/file/file_list_model.h"

#include <QHash>

namespace {

QStringList pathsOf(const std::vector<SdkFileItem> &items)
{
    QStringList paths;
    paths.reserve(int(items.size()));
    for (const auto &item : items)
        paths.append(item.absolutePath());
    return paths;
}

} // namespace

FileListModel::FileListModel(const ObservableList<SdkFileItem> &source, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(source)
    , m_paths(pathsOf(source.items()))
{
    connect(&source, &ObservableListSignals::reset, this, &FileListModel::follow);
    connect(&source, &ObservableListSignals::inserted, this, [this](int first, int last) {
        beginInsertRows({}, first, last);
        for (int row = first; row <= last; ++row)
            m_paths.insert(row, m_source.at(row).absolutePath());
        endInsertRows();
    });
    connect(&source, &ObservableListSignals::removed, this, [this](int first, int last) {
        beginRemoveRows({}, first, last);
        m_paths.remove(first, last - first + 1);
        endRemoveRows();
    });
    connect(&source, &ObservableListSignals::updated, this, [this](int first, int last) {
        for (int row = first; row <= last; ++row)
            m_paths[row] = m_source.at(row).absolutePath();
        emit dataChanged(index(first), index(last));
    });
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_source.size())
        return {};
    const SdkFileItem &entry = item(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return entry.fileName();
    default:
        return {};
    }
}

void FileListModel::follow()
{
    const QStringList paths = pathsOf(m_source.items());
    if (!insertNewRows(paths) && !reorderRows(paths)) {
        beginResetModel();
        m_paths = paths;
        endResetModel();
        return;
    }
    // A reload may have changed the entries themselves (names, flags).
    if (!m_paths.isEmpty())
        emit dataChanged(index(0), index(int(m_paths.size()) - 1));
}

// When the known rows are still there in the same order, the others are
// announced run by run as insertions.
bool FileListModel::insertNewRows(const QStringList &paths)
{
    if (paths.size() < m_paths.size())
        return false;
    qsizetype known = 0;
    for (const QString &path : paths) {
        if (known < m_paths.size() && path == m_paths[known])
            ++known;
    }
    if (known != m_paths.size())
        return false;
    for (qsizetype row = 0; row < paths.size();) {
        if (row < m_paths.size() && paths[row] == m_paths[row]) {
            ++row;
            continue;
        }
        qsizetype end = row;
        const qsizetype limit = paths.size() - (m_paths.size() - row);
        while (end < limit && (row >= m_paths.size() || paths[end] != m_paths[row]))
            ++end;
        beginInsertRows({}, int(row), int(end - 1));
        m_paths.insert(row, end - row, QString());
        for (qsizetype i = row; i < end; ++i)
            m_paths[i] = paths[i];
        endInsertRows();
        row = end;
    }
    return true;
}

// The same rows in another order: one layout change that carries the views'
// current and selected rows along.
bool FileListModel::reorderRows(const QStringList &paths)
{
    if (paths.size() != m_paths.size())
        return false;
    QHash<QString, int> newRows;
    newRows.reserve(paths.size());
    for (int row = 0; row < paths.size(); ++row)
        newRows.insert(paths[row], row);
    if (newRows.size() != paths.size())
        return false;
    for (const QString &path : std::as_const(m_paths)) {
        if (!newRows.contains(path))
            return false;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newRows.value(m_paths[old.row()])));
    m_paths = paths;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

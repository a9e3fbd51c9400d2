/*
 * Keeps its own copy of the folder's rows and brings it in step with the observable list.
 * Inserted, removed, updated and reordered signals are replayed one to one, while a reset goes
 * through follow(), which compares paths to find the mildest change that explains the new list.
 * The copy must change only between the matching begin and end calls, because views read it
 * through data() and rowCount(). The source is held by reference and has to outlive the model's
 * use of it.
 */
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
    , m_rows(source.items())
{
    connect(&source, &ObservableListSignals::reset, this, &FileListModel::follow);
    connect(&source, &ObservableListSignals::reordered, this, &FileListModel::moveRows);
    connect(&source, &ObservableListSignals::inserted, this, [this](int first, int last) {
        beginInsertRows({}, first, last);
        const auto &items = m_source.items();
        // The source already holds the new rows here, at the same positions they take in the copy;
        // `last` is inclusive, hence the + 1.
        m_rows.insert(m_rows.begin() + first, items.begin() + first, items.begin() + last + 1);
        endInsertRows();
    });
    connect(&source, &ObservableListSignals::removed, this, [this](int first, int last) {
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    });
    connect(&source, &ObservableListSignals::updated, this, [this](int first, int last) {
        for (int row = first; row <= last; ++row)
            m_rows[std::size_t(row)] = m_source.at(row);
        emit dataChanged(index(first), index(last));
    });
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SdkFileItem &entry = item(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return entry.fileName();
    case kPathRole:
        return entry.absolutePath();
    default:
        return {};
    }
}

void FileListModel::follow()
{
    // Tries the cheapest explanation first: rows added, then rows reordered, then a full reset.
    // Both helpers return false before touching m_rows, so a failed attempt leaves the next one a
    // clean start. Losing a row fits neither and ends in the reset.
    const std::vector<SdkFileItem> &items = m_source.items();
    // The first rows of an empty view need no comparison.
    if (m_rows.empty()) {
        if (items.empty())
            return;
        beginInsertRows({}, 0, int(items.size()) - 1);
        m_rows = items;
        endInsertRows();
        return;
    }
    const QStringList known = pathsOf(m_rows);
    const QStringList paths = pathsOf(items);
    if (!insertNewRows(known, paths) && !reorderRows(known, paths)) {
        beginResetModel();
        m_rows = items;
        endResetModel();
        return;
    }
    // A reload may have changed the entries themselves (names, flags).
    m_rows = items;
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

// When the known rows are still there in the same order, the others are
// announced run by run as insertions.
bool FileListModel::insertNewRows(const QStringList &known, const QStringList &paths)
{
    if (paths.size() < known.size())
        return false;
    // Walks both lists once to check that the known paths form a subsequence of the new ones. An
    // unchanged list passes too and then announces no insertion.
    qsizetype found = 0;
    for (const QString &path : paths) {
        if (found < known.size() && path == known[found])
            ++found;
    }
    if (found != known.size())
        return false;
    const auto &items = m_source.items();
    // `kept` counts the known rows passed so far.
    qsizetype kept = 0;
    for (qsizetype row = 0; row < paths.size();) {
        if (kept < known.size() && paths[row] == known[kept]) {
            ++row;
            ++kept;
            continue;
        }
        // Example: known A, C and new A, B, C. A matches, the run from row 1 ends at 2 where C is
        // met, and row 1 is inserted. Everything before `row` already equals the source, so one
        // index serves both lists.
        qsizetype end = row;
        while (end < paths.size() && (kept >= known.size() || paths[end] != known[kept]))
            ++end;
        beginInsertRows({}, int(row), int(end - 1));
        m_rows.insert(m_rows.begin() + row, items.begin() + row, items.begin() + end);
        endInsertRows();
        row = end;
    }
    return true;
}

// The same rows in another order: one layout change that carries the views'
// current and selected rows along.
bool FileListModel::reorderRows(const QStringList &known, const QStringList &paths)
{
    if (paths.size() != known.size())
        return false;
    QHash<QString, int> newRows;
    newRows.reserve(paths.size());
    for (int row = 0; row < paths.size(); ++row)
        newRows.insert(paths[row], row);
    // Fewer keys than paths means a path occurs twice; the rows can't be told apart then, and the
    // caller resets.
    if (newRows.size() != paths.size())
        return false;
    QList<int> order(paths.size());
    for (int row = 0; row < known.size(); ++row) {
        const auto found = newRows.constFind(known[row]);
        if (found == newRows.constEnd())
            return false;
        // Example: known A, B, C and new C, A, B give the order 2, 0, 1: new row 0 is old row 2.
        order[*found] = row;
    }
    moveRows(order);
    return true;
}

// Row i takes the row that was at order[i].
void FileListModel::moveRows(const QList<int> &order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    applyOrder(m_rows, order);
    // The inverse of `order`, as persistent indexes ask where an old row went. For the order 2, 0,
    // 1 it is 1, 2, 0, so a selection on old row 0 moves to row 1.
    std::vector<int> newRowOf(m_rows.size());
    for (int row = 0; row < order.size(); ++row)
        newRowOf[std::size_t(order[row])] = row;
    // Taken after layoutAboutToBeChanged, in answer to which views may store their indexes as
    // persistent ones.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newRowOf[std::size_t(old.row())]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const SdkFileItem *FileListModel::entryAt(const QModelIndex &index)
{
    // An invalid index has no model, so it gives null as well. The pointer returned points into
    // the model's rows and holds only until they change.
    const auto *model = qobject_cast<const FileListModel *>(index.model());
    if (!model || index.row() >= model->rowCount())
        return nullptr;
    return &model->item(index);
}

/*
 * Ties popups to the view or model rows they were opened from. closeWithOwner hangs a watch on the
 * popup's content, and the watch listens to the view and the model and dismisses the popup when
 * either loses what it stands for. ownersOf reads the owners back from those watches, and
 * PopupOwnerScope keeps a list of owners that current() hands out while the scope lives. The list
 * works as a stack, without a lock, so scopes have to end in the reverse order of their creation.
 */
#include "nas_core/dialog/popup_owner.h"

#include "nas_core/dialog/dialog_host.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The owners of the scopes living now (the UI thread's only).
std::vector<PopupOwner> &scopedOwners()
{
    static std::vector<PopupOwner> owners;
    return owners;
}

// Removing a row takes its descendants along, so each ancestor is tested as well. For a row below
// row 3 of the root, a removal of root rows 2 to 4 matches at the second step of the walk.
bool liesIn(const QModelIndex &row, const QModelIndex &parent, int first, int last)
{
    for (QModelIndex at = row; at.isValid(); at = at.parent()) {
        if (at.parent() == parent && at.row() >= first && at.row() <= last)
            return true;
    }
    return false;
}

// The first row under `parent` (column 0, at any depth) of each key of `wanted` that has one.
void findKeys(const QAbstractItemModel &model, const QModelIndex &parent, int role, const QSet<QString> &wanted,
              QHash<QString, QModelIndex> &found)
{
    // Parents come before their children, and the first row with a key wins over later duplicates.
    // The walk ends early once each wanted key has a row.
    for (int row = 0; row < model.rowCount(parent) && found.size() < wanted.size(); ++row) {
        const QModelIndex at = model.index(row, 0, parent);
        const QString key = at.data(role).toString();
        if (wanted.contains(key) && !found.contains(key))
            found.insert(key, at);
        if (model.hasChildren(at))
            findKeys(model, at, role, wanted, found);
    }
}

// Watches one owner of one popup; a child of the popup's content, it goes with the popup.
class PopupOwnerWatch : public QObject
{
public:
    PopupOwnerWatch(QWidget *content, PopupOwner owner)
        : QObject(content)
        , m_content(content)
        , m_owner(std::move(owner))
    {
        if (QWidget *view = m_owner.view) {
            view->installEventFilter(this);
            connect(view, &QObject::destroyed, this, &PopupOwnerWatch::close);
        }
        QList<QPersistentModelIndex> &rows = m_owner.rows.indexes;
        // Rows that went before the popup opened are dropped, so that the first one left can name
        // the model.
        rows.removeIf([](const QPersistentModelIndex &row) { return !row.isValid(); });
        if (rows.isEmpty())
            return;
        for (const QPersistentModelIndex &row : rows) {
            // The keys are read now because a reset invalidates the persistent indexes, and
            // nothing could be read through them afterwards. A null string marks a row without a
            // value.
            const QVariant key = row.data(m_owner.rows.keyRole);
            m_keys.append(key.isValid() ? key.toString() : QString());
        }
        const QAbstractItemModel *model = rows.first().model();
        // The signal before the removal is used, while the indexes still point at their rows and
        // parents.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &parent, int first, int last) {
                    const QList<QPersistentModelIndex> &rows = m_owner.rows.indexes;
                    if (std::any_of(rows.begin(), rows.end(), [&](const QPersistentModelIndex &row) {
                            return liesIn(row, parent, first, last);
                        }))
                        close();
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] { followReset(*model); });
        connect(model, &QObject::destroyed, this, &PopupOwnerWatch::close);
    }

    const PopupOwner &owner() const { return m_owner; }

protected:
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the popup open. Returning false lets the view handle its events as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hidden before it goes: a folder left, a route popped, a view replaced.
        if (watched == m_owner.view && event->type() == QEvent::Hide && !event->spontaneous())
            close();
        return false;
    }

private:
    // Each row is found again by its key, in one walk over the rows however
    // many a selection ticked.
    void followReset(const QAbstractItemModel &model)
    {
        if (std::any_of(m_keys.begin(), m_keys.end(), [](const QString &key) { return key.isNull(); })) {
            close();
            return;
        }
        QHash<QString, QModelIndex> found;
        findKeys(model, {}, m_owner.rows.keyRole, QSet<QString>(m_keys.begin(), m_keys.end()), found);
        QList<QPersistentModelIndex> rows;
        rows.reserve(m_keys.size());
        for (const QString &key : m_keys) {
            const auto at = found.constFind(key);
            if (at == found.constEnd()) {
                close();
                return;
            }
            rows.append(*at);
        }
        // Replaced only once every key has been found, and in the order of m_keys, so the next
        // reset can be followed in the same way.
        m_owner.rows.indexes = std::move(rows);
    }

    void close()
    {
        // One departure can report itself more than once, for example a view that is hidden and
        // then destroyed; only the first report acts.
        if (m_closing)
            return;
        m_closing = true;
        QWidget *content = m_content;
        // None of its entries can be chosen any more.
        content->setEnabled(false);
        if (DialogHost *host = DialogHost::of(content))
            host->dismissWhere([content](const QWidget *shown) { return shown == content; });
    }

    QWidget *m_content;
    PopupOwner m_owner;
    // Each row's key, in the order of the rows.
    QStringList m_keys;
    bool m_closing = false;
};

} // namespace

// An owner with neither a view nor a valid row gets no watch, as there is nothing whose going
// could close the popup.
void closeWithOwner(QWidget *content, const PopupOwner &owner)
{
    const QList<QPersistentModelIndex> &rows = owner.rows.indexes;
    if (content && (owner.view || std::any_of(rows.begin(), rows.end(), [](const auto &row) { return row.isValid(); })))
        new PopupOwnerWatch(content, owner);
}

std::vector<PopupOwner> ownersOf(const QWidget *widget)
{
    std::vector<PopupOwner> owners;
    // The walk stops at the nearest ancestor that carries a watch, and takes all watches there,
    // since a popup may have several owners. The cast is dynamic_cast because the watch class has
    // no Q_OBJECT, which qobject_cast needs.
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        for (const QObject *child : at->children()) {
            if (const auto *watch = dynamic_cast<const PopupOwnerWatch *>(child))
                owners.push_back(watch->owner());
        }
        if (!owners.empty())
            break;
    }
    return owners;
}

PopupOwnerScope::PopupOwnerScope(std::vector<PopupOwner> owners)
    : m_count(owners.size())
{
    auto &scoped = scopedOwners();
    scoped.insert(scoped.end(), std::make_move_iterator(owners.begin()), std::make_move_iterator(owners.end()));
}

PopupOwnerScope::~PopupOwnerScope()
{
    auto &scoped = scopedOwners();
    // Drops the last m_count entries. With a scope of two owners and a nested one of one, the list
    // holds three; the inner scope removes one, then the outer one two.
    scoped.erase(scoped.end() - std::ptrdiff_t(m_count), scoped.end());
}

std::vector<PopupOwner> PopupOwnerScope::current()
{
    return scopedOwners();
}

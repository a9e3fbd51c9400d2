#include "nas_core/dialog/popup_owner.h"

#include "nas_core/dialog/dialog_host.h"

#include <QAbstractItemModel>
#include <QEvent>

namespace {

// The owners of the scopes living now (the UI thread's only).
std::vector<PopupOwner> &scopedOwners()
{
    static std::vector<PopupOwner> owners;
    return owners;
}

bool liesIn(const QModelIndex &row, const QModelIndex &parent, int first, int last)
{
    for (QModelIndex at = row; at.isValid(); at = at.parent()) {
        if (at.parent() == parent && at.row() >= first && at.row() <= last)
            return true;
    }
    return false;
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
        const QPersistentModelIndex &row = m_owner.row.index;
        if (!row.isValid())
            return;
        m_key = row.data(m_owner.row.keyRole);
        const QAbstractItemModel *model = row.model();
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (liesIn(m_owner.row.index, parent, first, last))
                        close();
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] { followReset(*model); });
        connect(model, &QObject::destroyed, this, &PopupOwnerWatch::close);
    }

    const PopupOwner &owner() const { return m_owner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hidden before it goes: a folder left, a route popped, a view replaced.
        if (watched == m_owner.view && event->type() == QEvent::Hide && !event->spontaneous())
            close();
        return false;
    }

private:
    void followReset(const QAbstractItemModel &model)
    {
        const QModelIndexList found = m_key.isValid() && model.hasIndex(0, 0)
                                          ? model.match(model.index(0, 0), m_owner.row.keyRole, m_key, 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive)
                                          : QModelIndexList();
        if (found.isEmpty())
            close();
        else
            m_owner.row.index = found.first();
    }

    void close()
    {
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
    QVariant m_key;
    bool m_closing = false;
};

} // namespace

void closeWithOwner(QWidget *content, const PopupOwner &owner)
{
    if (content && (owner.view || owner.row.index.isValid()))
        new PopupOwnerWatch(content, owner);
}

std::vector<PopupOwner> ownersOf(const QWidget *widget)
{
    std::vector<PopupOwner> owners;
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
    scoped.erase(scoped.end() - std::ptrdiff_t(m_count), scoped.end());
}

std::vector<PopupOwner> PopupOwnerScope::current()
{
    return scopedOwners();
}

#include "nas_pc/pages/search/search_item.h"

#include "nas_core/router/navigator.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_list_item.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/search/search_action_rules.h"
#include "nas_pc/pages/search/search_sdk.h"

namespace {

constexpr int kSearchMenuWidth = 200;
constexpr int kSearchMenuPadding = 8;

bool isArchiveHit(const SdkFileItem &item)
{
    const QString extension = item.getString("file_ext_name");
    return extension == u"zip" || extension == u"rar";
}

// Runs a device call on one hit, then lists the hits again.
QCoro::Task<> thenReloadHits(QCoro::Task<> call, QPointer<SearchSdk> search)
{
    co_await std::move(call);
    if (search)
        co_await search->reloadAll();
}

QCoro::Task<> moveHitThenUnselect(QPointer<SearchSdk> search, QString path)
{
    QStringList paths;
    paths.append(path);
    co_await fileMove(paths);
    if (search)
        search->setSelected(path, false);
}

} // namespace

SearchItem::SearchItem(SearchSdk &search, QWidget *view)
    : m_search(&search)
    , m_view(view)
{
}

void SearchItem::click(const SdkFileItem &item)
{
    if (isArchiveHit(item)) {
        fileUnzip(item.absolutePath(), true);
        return;
    }
    open(item);
}

void SearchItem::open(const SdkFileItem &item)
{
    if (item.isFile()) {
        openFileByKind(item, rowList());
        return;
    }
    if (item.is_doveri()) {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/wxRobot"));
        return;
    }
    if (m_search)
        m_search->reset();
    openFolderPage(item.absolutePath());
}

FileRowList SearchItem::rowList() const
{
    const QPointer<SearchSdk> search = m_search;
    return {
        [search] { return search ? search->results.items() : std::vector<SdkFileItem>{}; },
        [search](const SdkFileItem &item) {
            if (search)
                search->selectOnly(item.absolutePath());
        },
        [search] {
            if (search)
                search->unselectAll();
        },
        [search](const QString &path, qint64 status) {
            if (search)
                search->setStatus(path, status);
        },
    };
}

void SearchItem::showContextMenu(const SdkFileItem &item, QPoint position, bool secondaryTap)
{
    if (!m_view)
        return;
    const auto actions = searchRowMenuActions(item, DeviceKind::current().isK7);
    ::showContextMenu(position, m_view, [this, item, actions] {
        QList<QWidget *> entries;
        for (const FileRowAction action : actions) {
            entries.append(newFileMenuEntry(FileListItem::actionLabel(action, item), [this, action, item] { run(action, item); },
                                            action == FileRowAction::dualBackup ? newDualHelpIcon() : nullptr));
        }
        return entries;
    }, kSearchMenuPadding, kSearchMenuWidth);
    if (secondaryTap && m_search && !item.isSystem())
        m_search->selectOnly(item.absolutePath());
}

void SearchItem::run(FileRowAction action, const SdkFileItem &item)
{
    if (runListedEntryAction(action, item))
        return;
    const QString path = item.absolutePath();
    const QPointer<SearchSdk> search = m_search;
    const auto unselect = [search, path] {
        if (search)
            search->setSelected(path, false);
    };
    switch (action) {
    case FileRowAction::open:
        open(item);
        return;
    case FileRowAction::delete_:
        fileRemove(QStringList{path}, {.needConfirm = true});
        unselect();
        return;
    case FileRowAction::move:
        moveHitThenUnselect(search, path);
        return;
    case FileRowAction::rename:
        FileRename::show(item);
        unselect();
        return;
    case FileRowAction::share:
        thenReloadHits(toggleFileShare(item), search);
        return;
    case FileRowAction::dualBackup:
        thenReloadHits(toggleFileDual(item), search);
        return;
    case FileRowAction::shortcut:
        thenReloadHits(addFileShortcut(item), search);
        return;
    default:
        return;
    }
}

/*
 * Turns what a user does to one hit into calls on the search controller. The callbacks handed to
 * the row list test a guarded pointer first, so one that runs after the controller is gone reads
 * an empty list or does nothing. Opening a folder ends the search before the page changes.
 */
#include "nas_pc/pages/search/search_item.h"

#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/search/search_action_rules.h"
#include "nas_pc/pages/search/search_sdk.h"

SearchItem::SearchItem(SearchSdk &search, QWidget *view)
    : EntryRowActions(view, {.menuWidth = 200, .reloadsAfterShortcut = true})
    , m_search(&search)
{
}

void SearchItem::openFolder(const SdkFileItem &item)
{
    if (m_search)
        m_search->reset();
    openFolderPage(item.absolutePath());
}

std::vector<FileRowAction> SearchItem::menuActions(const SdkFileItem &item) const
{
    return searchRowMenuActions(item, DeviceKind::current().isK7);
}

EntryRowList SearchItem::list() const
{
    // The lambdas copy this pointer instead of capturing `this`, so they do not depend on the
    // SearchItem that made them.
    const QPointer<SearchSdk> search = m_search;
    FileRowList opening{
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
    // Beside the opening callbacks the row list takes one that unticks a single hit and one that
    // lists the loaded pages again.
    return {
        std::move(opening),
        [search](const SdkFileItem &item) {
            if (search)
                search->setSelected(item.absolutePath(), false);
        },
        [search]() -> QCoro::Task<> {
            if (search)
                co_await search->reloadAll();
        },
    };
}

// A right click selects any hit but a system entry.
bool SearchItem::selectsOnRightClick(const SdkFileItem &item) const
{
    return !item.isSystem();
}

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

void SearchItem::selectOnly(const SdkFileItem &item)
{
    if (m_search && !item.isSystem())
        m_search->selectOnly(item.absolutePath());
}

std::function<void()> SearchItem::unselecter(const SdkFileItem &item) const
{
    const QPointer<SearchSdk> search = m_search;
    return [search, path = item.absolutePath()] {
        if (search)
            search->setSelected(path, false);
    };
}

std::function<QCoro::Task<>()> SearchItem::reloader() const
{
    const QPointer<SearchSdk> search = m_search;
    return [search]() -> QCoro::Task<> {
        if (search)
            co_await search->reloadAll();
    };
}

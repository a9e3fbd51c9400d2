/*
 * Joins the entry view to the search controller: the rows and ticks shown are the controller's
 * own, and clicks on check boxes change them there.
 */
#include "nas_pc/pages/search/search_result_view.h"

#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/search/search_item_delegate.h"
#include "nas_pc/pages/search/search_sdk.h"

// The delegate's callbacks capture `this` and run at paint time, so they see the current keyword
// and ticks.
SearchResultView::SearchResultView(SearchSdk &search, QWidget *parent)
    : CheckedEntryView(search.results, search.selection, parent)
    , m_search(search)
    , m_delegate(new SearchItemDelegate(
          {[this](const SdkFileItem &item) { return isTicked(item); }, [this] { return m_search.keyword; }},
          thumbnails(), this))
    , m_rowActions(search, this)
{
    setObjectName(QStringLiteral("searchResults"));
    setItemDelegate(m_delegate);
}

QRect SearchResultView::checkRectOf(int row) const
{
    return SearchItemDelegate::checkRect(visualRect(hitModel()->index(row)));
}

void SearchResultView::toggle(const SdkFileItem &item)
{
    if (SearchSdk::isSelectable(item))
        m_search.setSelected(item.absolutePath(), !m_search.isSelected(item.absolutePath()));
}

void SearchResultView::selectAll()
{
    // toggleSelectAll() clears when something is ticked, so without this test Ctrl+A would untick
    // the hits.
    if (m_search.selection.value().isEmpty())
        m_search.toggleSelectAll();
}

/*
 * Fits the shared entry view to the search by sending ticks, select-all and row actions to one
 * controller, which is held by reference and must outlive the view.
 */
#pragma once

// The list of search hits; Ctrl+A selects all hits unless some are ticked.
#include "nas_pc/pages/file/checked_entry_view.h"
#include "nas_pc/pages/search/search_item.h"

class SearchItemDelegate;
class SearchSdk;

class SearchResultView : public CheckedEntryView
{
    Q_OBJECT

public:
    explicit SearchResultView(SearchSdk &search, QWidget *parent = nullptr);

    FileListModel *hitModel() const { return entryModel(); }
    SearchItem &rowActions() { return m_rowActions; }
    QRect checkRectOf(int row) const override;

protected:
    EntryRowActions &entryActions() override { return m_rowActions; }
    void toggle(const SdkFileItem &item) override;
    void selectAll() override;

private:
    SearchSdk &m_search;
    // A child of the view, which deletes it; setItemDelegate() takes no ownership.
    SearchItemDelegate *m_delegate;
    SearchItem m_rowActions;
};

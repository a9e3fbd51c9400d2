#pragma once

// What one search hit does: a folder opens the file section there (and the
// search ends), the menu is the search's own, and a right click makes the
// hit the only selected one.
#include "nas_pc/pages/file/entry_row_actions.h"

class SearchSdk;

class SearchItem : public EntryRowActions
{
public:
    // `view` is the result list that shows the hits.
    SearchItem(SearchSdk &search, QWidget *view);

protected:
    EntryRowList list() const override;
    void openFolder(const SdkFileItem &item) override;
    std::vector<FileRowAction> menuActions(const SdkFileItem &item) const override;
    bool selectsOnRightClick(const SdkFileItem &item) const override;

private:
    QPointer<SearchSdk> m_search;
};

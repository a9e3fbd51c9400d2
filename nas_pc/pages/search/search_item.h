#pragma once

// What one search hit does: a click extracts an archive (after asking) or
// opens the hit by its kind, a right click opens its context menu and makes
// it the only selected hit.
#include "nas_pc/pages/file/file_menu_rules.h"
#include "nas_pc/pages/file/file_row_open.h"

#include <QPoint>
#include <QPointer>

class SearchSdk;
class QWidget;

class SearchItem
{
public:
    // `view` is the result list that shows the hits.
    SearchItem(SearchSdk &search, QWidget *view);

    void click(const SdkFileItem &item);
    void open(const SdkFileItem &item);
    // The menu at `position` (window coordinates); a right click also selects the hit.
    void showContextMenu(const SdkFileItem &item, QPoint position, bool secondaryTap = true);
    void run(FileRowAction action, const SdkFileItem &item);

private:
    FileRowList rowList() const;

    QPointer<SearchSdk> m_search;
    QPointer<QWidget> m_view;
};

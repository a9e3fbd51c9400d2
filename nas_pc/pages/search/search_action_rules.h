#pragma once

// What the search page offers: the entries of a hit's context menu and the
// buttons of the toolbar for the selection at a window width.
#include "nas_core/utils/file_action.h"
#include "nas_pc/pages/file/file_menu_rules.h"

#include <QStringList>

#include <vector>

class SdkFileItem;

// A hit below "/m3u8" is a capture: it only opens and shows its details.
bool isM3u8Hit(const SdkFileItem &item);

// The row menu's entries, in menu order.
std::vector<FileRowAction> searchRowMenuActions(const SdkFileItem &item, bool isK7);

enum class SearchButton { download, move, copy, delete_, details, more };

struct SearchToolbarLayout
{
    std::vector<SearchButton> buttons;
    std::vector<FileActionType> moreEntries; // the entries of the More pop-up
};

// The toolbar for `selection` (paths in selection order) in a window `width` wide.
SearchToolbarLayout searchToolbarLayout(const QStringList &selection, int width);

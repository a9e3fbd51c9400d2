/*
 * Decides from plain values what can be done with search hits, without touching widgets or the
 * device. One function builds a hit's context menu from the item's own properties; the other
 * splits the toolbar's actions between buttons and pop-up entries by selection and window width.
 * Both recognise captures by the same path test. The results hold only enum values, whose order is
 * the order of display, so moving a step moves an entry on screen.
 */
#include "nas_pc/pages/search/search_action_rules.h"

#include "nas_sdk/struct/file_item.h"

#include <algorithm>

namespace {

// Looks only at the start of the path and minds case: a folder named m3u8 further down does not
// count.
bool isCapturePath(const QString &path)
{
    return path.startsWith(u"/m3u8");
}

} // namespace

bool isM3u8Hit(const SdkFileItem &item)
{
    return isCapturePath(item.absolutePath());
}

// Open and details frame every menu, and the rest depends on the hit. A capture that is neither
// downloaded nor an archive gets just those two.
std::vector<FileRowAction> searchRowMenuActions(const SdkFileItem &item, bool isK7)
{
    const bool m3u8 = isM3u8Hit(item);
    const bool folder = !item.isFile();
    const bool robot = item.is_doveri();
    // The usual entries change the hit; system folders, USB entries and captures stay as they are.
    const bool usual = !item.isSystem() && !item.isUSB() && !m3u8;

    std::vector<FileRowAction> actions{FileRowAction::open};
    if (item.downloadStatus() == 1)
        actions.push_back(FileRowAction::showInFolder);
    if (usual) {
        actions.push_back(FileRowAction::delete_);
        actions.push_back(FileRowAction::move);
    }
    // Copying does not require a usual hit: a system folder may still be copied if it is neither a
    // robot nor on USB.
    if (!robot && !item.isUSB() && !m3u8)
        actions.push_back(FileRowAction::copy);
    if (usual)
        actions.push_back(FileRowAction::rename);
    if (folder && !robot && !item.isUSB() && !m3u8)
        actions.push_back(FileRowAction::share);
    if (folder && usual && !isK7)
        actions.push_back(FileRowAction::dualBackup);
    if (usual)
        actions.push_back(FileRowAction::download);
    // Depends on the extension alone, in lower case, so a zip on USB gets this entry even though
    // it has none of the usual ones.
    const QString extension = item.getString("file_ext_name");
    if (extension == u"zip" || extension == u"rar")
        actions.push_back(FileRowAction::decompression);
    if (usual)
        actions.push_back(FileRowAction::shortcut);
    actions.push_back(FileRowAction::details);
    return actions;
}

SearchToolbarLayout searchToolbarLayout(const QStringList &selection, int width)
{
    if (selection.isEmpty())
        return {};
    // One capture among several paths empties the whole toolbar; a capture on its own leaves just
    // the details button.
    const bool anyCapture = std::any_of(selection.begin(), selection.end(), isCapturePath);
    if (selection.size() > 1 && anyCapture)
        return {};
    if (anyCapture)
        return {{SearchButton::details}, {}};

    const bool one = selection.size() == 1;
    SearchToolbarLayout layout;
    layout.buttons = {SearchButton::download};
    // The limits are exclusive: 1360 already falls into the next step. Two ordinary hits at 1200
    // get download, move and More, with copy and delete in the pop-up.
    if (width > 1360) {
        layout.buttons.insert(layout.buttons.end(), {SearchButton::move, SearchButton::copy, SearchButton::delete_});
        if (one)
            layout.buttons.push_back(SearchButton::details);
        return layout;
    }
    if (width > 1270) {
        layout.buttons.insert(layout.buttons.end(), {SearchButton::move, SearchButton::copy, SearchButton::more});
        layout.moreEntries = {FileActionType::deletePhoto};
    } else if (width > 1165) {
        layout.buttons.insert(layout.buttons.end(), {SearchButton::move, SearchButton::more});
        layout.moreEntries = {FileActionType::copy, FileActionType::deletePhoto};
    } else {
        layout.buttons.push_back(SearchButton::more);
        layout.moreEntries = {FileActionType::move, FileActionType::copy, FileActionType::deletePhoto};
    }
    // Details describe a single hit, so the entry appears only when one is selected, after the
    // others.
    if (one)
        layout.moreEntries.push_back(FileActionType::detailPhoto);
    return layout;
}

/*
 * Decides from plain values which actions a menu offers, without touching any widget or state. The
 * row menu is built by appending in display order, each entry behind its own condition, so moving
 * a line moves the menu entry. The more menu depends on how many paths are selected and on whether
 * the first one's row is loaded.
 */
#include "nas_pc/pages/file/file_menu_rules.h"

#include "nas_sdk/struct/file_item.h"

namespace {

bool isArchive(const SdkFileItem &item)
{
    const QString extension = item.getString("file_ext_name");
    return extension == u"zip" || extension == u"rar";
}

bool isDriveOfRoot(const SdkFileItem &item)
{
    // True for the drive's own entry in the root, not for what lies on the drive.
    return item.isUSB() && item.filePath() == u"/";
}

} // namespace

bool rowIsM3u8(const SdkFileItem &item, const FileMenuContext &context)
{
    return item.absolutePath().startsWith(u"/m3u8") || context.folderIsM3u8;
}

std::vector<FileRowAction> fileRowMenuActions(const SdkFileItem &item, const FileMenuContext &context)
{
    const bool m3u8 = rowIsM3u8(item, context);
    const bool folder = !item.isFile();
    const bool robot = item.is_doveri();
    // Narrower than `m3u8`, which the folder's flag also sets. An ordinary file
    // "/Camera_Record/a.mp4" in a flagged folder loses delete, move and rename but keeps copy;
    // below "/m3u8" copy goes too.
    const bool belowM3u8 = item.absolutePath().startsWith(u"/m3u8");
    // The usual entries change the entry; system folders, USB entries and captures stay as they are.
    const bool usual = !item.isSystem() && !item.isUSB() && !m3u8;

    std::vector<FileRowAction> actions{FileRowAction::open};
    if (item.downloadStatus() == 1)
        actions.push_back(FileRowAction::showInFolder);
    if (usual) {
        actions.push_back(FileRowAction::delete_);
        actions.push_back(FileRowAction::move);
    }
    if (!robot && !isDriveOfRoot(item) && !belowM3u8)
        actions.push_back(FileRowAction::copy);
    if (usual)
        actions.push_back(FileRowAction::rename);
    if (folder && !robot && !item.isUSB() && !belowM3u8)
        actions.push_back(FileRowAction::share);
    // Stricter than share: it also needs a device that is neither K7 nor RAID1, and a folder view
    // that is not on USB.
    if (folder && !item.isSystem() && !item.isUSB() && !context.isK7 && !context.isRaid1 && !context.folderIsUsb && !m3u8)
        actions.push_back(FileRowAction::dualBackup);
    if (usual)
        actions.push_back(FileRowAction::download);
    if (isArchive(item))
        actions.push_back(FileRowAction::decompression);
    if (usual)
        actions.push_back(FileRowAction::shortcut);
    actions.push_back(FileRowAction::details);
    return actions;
}

std::vector<FileActionType> fileMoreMenuActions(const SdkFileItem *first, int count, bool isK7, bool isRaid1)
{
    std::vector<FileActionType> actions{FileActionType::copy, FileActionType::deletePhoto};
    // `first` is null when the selected path has no loaded row. With a count of 1 the menu is then
    // copy, delete and details, as the other entries depend on the row.
    if (first && count == 1) {
        actions.push_back(FileActionType::rename);
        if (first->isFile()) {
            actions.push_back(FileActionType::shortcut);
        } else {
            // The entry's present state picks the title, so a shared folder offers to stop
            // sharing.
            actions.push_back(first->isShared() ? FileActionType::unShare : FileActionType::share);
            actions.push_back(FileActionType::shortcut);
            if (!isK7 && !isRaid1)
                actions.push_back(first->isDual() ? FileActionType::unDual : FileActionType::dual);
        }
    }
    if (count == 1)
        actions.push_back(FileActionType::detailPhoto);
    return actions;
}

int fileMoreMenuWidth(const SdkFileItem *first, int count, bool english)
{
    // The same one-folder case in which fileMoreMenuActions() adds the share and dual entries.
    if (count == 1 && english && first && !first->isFile())
        return 150;
    return 110;
}

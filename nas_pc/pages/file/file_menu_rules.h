#pragma once

// Which entries the row context menu and the more menu of the selection bar
// offer, from the entry, its folder and the device.
#include "nas_core/utils/file_action.h"

#include <optional>
#include <vector>

class SdkFileItem;

// The row menu's entries, in menu order.
enum class FileRowAction {
    open, showInFolder, delete_, move, copy, rename, share, dualBackup, download, decompression, shortcut, details,
};

struct FileMenuContext
{
    bool folderIsUsb = false;   // the folder view's state lies on a USB drive
    bool folderIsM3u8 = false;  // the folder state's m3u8 flag
    bool isK7 = false;          // the device is a K7 model
    bool isRaid1 = false;       // the device's disks are in RAID1
};

// The row's m3u8 flag: below "/m3u8", or in a folder flagged as a capture folder.
bool rowIsM3u8(const SdkFileItem &item, const FileMenuContext &context);

std::vector<FileRowAction> fileRowMenuActions(const SdkFileItem &item, const FileMenuContext &context);

// The more menu of the selection bar: `first` is the loaded row of the first
// selected path, `count` the number of selected paths.
std::vector<FileActionType> fileMoreMenuActions(const SdkFileItem *first, int count, bool isK7, bool isRaid1);
// Its width: wider for one folder in English, whose titles are longer.
int fileMoreMenuWidth(const SdkFileItem *first, int count, bool english);

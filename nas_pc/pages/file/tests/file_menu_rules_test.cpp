/*
 * Pins the actions offered for file entries, in their order, since whole vectors are compared. One
 * table covers the menu of a single row, which depends on the entry and its folder's context; the
 * other covers the menu for a selection, together with its width. Both build their items with
 * entry() and call the rule functions directly, without a device or a window.
 */
#include "nas_pc/pages/file/file_menu_rules.h"
#include "nas_sdk/struct/file_item.h"

#include <gtest/gtest.h>

namespace {

using A = FileRowAction;
using M = FileActionType;

// The name is the last part of the path, so "/a/report.txt" gives "report.txt". The file_path
// stays "/" however deep the path is, unless the case replaces it.
SdkFileItem entry(const char *path, bool file, Json extra = Json::object())
{
    Json json = {{"absolute_path", path}, {"file_name", QString::fromUtf8(path).section(u'/', -1).toStdString()},
                 {"is_file", file}, {"file_path", "/"}};
    // Copied last so that a case can override the defaults, as the folder inside a USB drive does
    // with file_path "/sdb1".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    return SdkFileItem(json);
}

struct RowCase
{
    const char *name;
    SdkFileItem item;
    FileMenuContext context;
    std::vector<A> expected;
};

// Neighbouring cases differ in little, which shows what each rule takes away or adds. A K7 or
// RAID1 loses only dualBackup from the plain folder's menu, and status 1 on the archive brings
// showInFolder. The file below /m3u8 has an empty context, so its short menu comes from the entry
// itself, whereas the capture folder case sets folderIsM3u8.
TEST(FileMenuRules, RowMenuFollowsTheEntryAndItsFolder)
{
    const std::vector<RowCase> cases{
        {"plain file", entry("/a/report.txt", true), {},
         {A::open, A::delete_, A::move, A::copy, A::rename, A::download, A::shortcut, A::details}},
        {"plain folder", entry("/a/b", false), {},
         {A::open, A::delete_, A::move, A::copy, A::rename, A::share, A::dualBackup, A::download, A::shortcut,
          A::details}},
        {"archive, present locally", entry("/a/photos.zip", true, {{"file_ext_name", "zip"}, {"status", 1}}), {},
         {A::open, A::showInFolder, A::delete_, A::move, A::copy, A::rename, A::download, A::decompression,
          A::shortcut, A::details}},
        {"shared system folder", entry("/Photos", false, {{"is_sys_dir", true}, {"is_shared", true}}), {},
         {A::open, A::copy, A::share, A::details}},
        {"file below /m3u8", entry("/m3u8/clip.zip", true, {{"file_ext_name", "zip"}}), {},
         {A::open, A::decompression, A::details}},
        {"folder in a capture folder", entry("/Camera_Record/day", false), {.folderIsM3u8 = true},
         {A::open, A::copy, A::share, A::details}},
        {"USB drive of the root", entry("/sdb1", false, {{"is_usb", true}}), {}, {A::open, A::details}},
        {"folder inside a USB drive", entry("/sdb1/x", false, {{"is_usb", true}, {"file_path", "/sdb1"}}),
         {.folderIsUsb = true}, {A::open, A::copy, A::details}},
        {"robot folder", entry("/DOVeri", false, {{"is_doveri", true}}), {},
         {A::open, A::delete_, A::move, A::rename, A::dualBackup, A::download, A::shortcut, A::details}},
        {"folder on a K7", entry("/a/b", false), {.isK7 = true},
         {A::open, A::delete_, A::move, A::copy, A::rename, A::share, A::download, A::shortcut, A::details}},
        {"folder on RAID1", entry("/a/b", false), {.isRaid1 = true},
         {A::open, A::delete_, A::move, A::copy, A::rename, A::share, A::download, A::shortcut, A::details}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileRowMenuActions(c.item, c.context), c.expected) << c.name;
}

struct MoreCase
{
    const char *name;
    // Empty when the selected row is not loaded; the count still says how many are selected.
    std::optional<SdkFileItem> first;
    int count;
    bool k7;
    bool raid1;
    bool english;
    std::vector<M> expected;
    // In this table 150 goes with exactly one loaded folder in English; a file, several rows,
    // Chinese or a row not loaded gives 110.
    int width;
};

TEST(FileMenuRules, MoreMenuFollowsTheSelection)
{
    // Shared by several cases, so their different menus come only from the count, the device flags
    // or the language.
    const auto folder = entry("/a/b", false);
    const auto sharedDual = entry("/a/c", false, {{"is_shared", true}, {"is_dual", true}});
    const auto file = entry("/a/x.txt", true);
    // A folder already shared and dual gets unShare and unDual in the places of share and dual.
    // Without a loaded row, rename, share and shortcut are left out but the details stay, as the
    // count is still one.
    const std::vector<MoreCase> cases{
        {"one file", file, 1, false, false, true,
         {M::copy, M::deletePhoto, M::rename, M::shortcut, M::detailPhoto}, 110},
        {"one folder in English", folder, 1, false, false, true,
         {M::copy, M::deletePhoto, M::rename, M::share, M::shortcut, M::dual, M::detailPhoto}, 150},
        {"one folder in Chinese", folder, 1, false, false, false,
         {M::copy, M::deletePhoto, M::rename, M::share, M::shortcut, M::dual, M::detailPhoto}, 110},
        {"shared dual folder", sharedDual, 1, false, false, true,
         {M::copy, M::deletePhoto, M::rename, M::unShare, M::shortcut, M::unDual, M::detailPhoto}, 150},
        {"folder on a K7", folder, 1, true, false, true,
         {M::copy, M::deletePhoto, M::rename, M::share, M::shortcut, M::detailPhoto}, 150},
        {"folder on RAID1", folder, 1, false, true, true,
         {M::copy, M::deletePhoto, M::rename, M::share, M::shortcut, M::detailPhoto}, 150},
        {"several rows", folder, 3, false, false, true, {M::copy, M::deletePhoto}, 110},
        {"one selected row not loaded", std::nullopt, 1, false, false, true,
         {M::copy, M::deletePhoto, M::detailPhoto}, 110},
    };
    for (const auto &c : cases) {
        // Null stands for the row not loaded, so both functions below must accept it. Otherwise it
        // points into the case itself, which outlives the calls.
        const SdkFileItem *first = c.first ? &*c.first : nullptr;
        // The language is not passed here, so the English and Chinese folder cases must list the
        // same actions and differ in width alone.
        EXPECT_EQ(fileMoreMenuActions(first, c.count, c.k7, c.raid1), c.expected) << c.name;
        EXPECT_EQ(fileMoreMenuWidth(first, c.count, c.english), c.width) << c.name;
    }
}

} // namespace

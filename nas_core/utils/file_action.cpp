/*
 * Keeps a constant table with an icon for each action kind and turns it, on first use, into
 * records that callers read by reference. The numeric value of a kind is its index, so the rows
 * must follow the enumeration, which is checked at compile time. Adding a kind means changing the
 * enumeration, the table and the expected count together.
 */
#include "nas_core/utils/file_action.h"

#include <array>

namespace {

using enum FileActionType;

// Uses a plain character pointer so that the table can be a compile-time constant; the QString is
// made later, when the records are built.
struct CatalogueRow
{
    FileActionType type;
    const char *icon;
};

// The array takes its size from the rows. Kinds may share an icon, as upload and uploaded do, so
// an icon does not identify its kind.
constexpr std::array kCatalogue{
    CatalogueRow{more, "dialog/icon_dialog_more"},
    CatalogueRow{zoomIn, "play/icon_zoom_in"},
    CatalogueRow{zoomOut, "play/icon_zoom_out"},
    CatalogueRow{rotate, "play/icon_rotate"},
    CatalogueRow{lookOrigin, "play/icon_origin_image"},
    CatalogueRow{createFolder, "dialog/icon_dialog_file"},
    CatalogueRow{delete_, "dialog/icon_dialog_delete"},
    CatalogueRow{rename, "dialog/icon_dialog_name"},
    CatalogueRow{copy, "dialog/icon_dialog_copy"},
    CatalogueRow{move, "dialog/icon_dialog_move"},
    CatalogueRow{detail, "dialog/icon_dialog_info"},
    CatalogueRow{shortcut, "photo/photo_d_favorite"},
    CatalogueRow{unShortcut, "dialog/icon_dialog_kuaijie"},
    CatalogueRow{quicklySharing, "dialog/icon_dialog_quickly_sharing"},
    CatalogueRow{upload, "photo/photo_d_upload"},
    CatalogueRow{uploaded, "photo/photo_d_upload"},
    CatalogueRow{download, "dialog/icon_dialog_down"},
    CatalogueRow{downloaded, "dialog/icon_dialog_down"},
    CatalogueRow{backup, "dialog/icon_dialog_beifen"},
    CatalogueRow{pass, "dialog/icon_dialog_pass"},
    CatalogueRow{private_, "dialog/icon_dialog_privacy"},
    CatalogueRow{share, "dialog/icon_dialog_share"},
    CatalogueRow{unShare, "dialog/icon_dialog_unshare"},
    CatalogueRow{dual, "dialog/icon_dialog_beifen"},
    CatalogueRow{unDual, "dialog/icon_dialog_unbeifen"},
    CatalogueRow{externalShare, "dialog/icon_dialog_share"},
    CatalogueRow{deletePhoto, "photo/photo_d_del"},
    CatalogueRow{copyPhoto, "photo/photo_d_fuzhi"},
    CatalogueRow{movePhoto, "photo/photo_d_yidong"},
    CatalogueRow{detailPhoto, "photo/photo_d_info"},
    CatalogueRow{shortcutPhoto, "photo/photo_d_kuaijie"},
    CatalogueRow{renamePhoto, "photo/photo_d_rename"},
    CatalogueRow{morePhoto, "photo/photo_d_more"},
    CatalogueRow{uploadPhoto, "photo/photo_d_upload"},
    CatalogueRow{downloadPhoto, "photo/photo_d_down"},
    CatalogueRow{passPhoto, "photo/photo_d_pass"},
    CatalogueRow{privatePhoto, "photo/photo_d_baoxian"},
    CatalogueRow{sharePhoto, "photo/photo_d_fenxiang"},
    CatalogueRow{addPhoto, "photo/photo_d_add"},
    CatalogueRow{fileShare, "photo/ic_share"},
};

// The rows are in the order of the enumeration, so a kind indexes its record.
constexpr bool inEnumOrder()
{
    // For example, rotate has the value 3 and must be in row 3; a swapped or skipped row stops the
    // build.
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        if (std::size_t(kCatalogue[i].type) != i)
            return false;
    }
    return true;
}
// Neither test sees the length of the enumeration itself, so a kind added at its end needs both a
// row and a new count here.
static_assert(inEnumOrder() && kCatalogue.size() == 40);

} // namespace

const FileAction &UserActions::getFileAction(FileActionType type)
{
    // The lambda runs once, on the first call. The array is static, so the references handed out
    // stay valid for the rest of the program's normal run.
    static const auto records = [] {
        std::array<FileAction, kCatalogue.size()> built;
        for (std::size_t i = 0; i < kCatalogue.size(); ++i)
            built[i] = FileAction{QString::fromLatin1(kCatalogue[i].icon), kCatalogue[i].type};
        return built;
    }();
    // The index is not checked: the type must be one of the declared kinds, not a number cast to
    // the enumeration.
    return records[std::size_t(type)];
}

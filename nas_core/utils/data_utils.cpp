/*
 * Builds ordered lists of file actions, and the texts for actions and disk states. A list starts
 * from fixed types through actions() or from empty, and appendIf adds the rest; both helpers get
 * the action itself from UserActions, and the order of the types is the order of the list.
 */
#include "nas_core/utils/data_utils.h"

#include "nas_core/i18n/strings.h"

#include <initializer_list>

namespace {

using enum FileActionType;

std::vector<FileAction> actions(std::initializer_list<FileActionType> types)
{
    std::vector<FileAction> list;
    for (FileActionType type : types)
        list.push_back(UserActions::getFileAction(type));
    return list;
}

// Called with true where an entry is fixed but has to follow an optional one.
void appendIf(std::vector<FileAction> &list, bool condition, FileActionType type)
{
    if (condition)
        list.push_back(UserActions::getFileAction(type));
}

} // namespace

std::vector<FileAction> DataUtils::getCommonAction()
{
    return actions({zoomIn, zoomOut, rotate});
}

std::vector<FileAction> DataUtils::getHistoryAction()
{
    return actions({zoomIn, zoomOut, download, rotate});
}

std::vector<FileAction> DataUtils::getWxRobotAction()
{
    return actions({zoomIn, zoomOut, rotate, copy, move, download, delete_});
}

// With showOrigin the list is zoomIn, zoomOut, rotate, lookOrigin, detail; without it detail moves
// up to fourth.
std::vector<FileAction> DataUtils::getOtherSharedAction(bool showOrigin)
{
    auto list = actions({zoomIn, zoomOut, rotate});
    appendIf(list, showOrigin, lookOrigin);
    appendIf(list, true, detail);
    return list;
}

std::vector<FileAction> DataUtils::getRemotePhotoAction(bool showOrigin)
{
    auto list = actions({zoomIn, zoomOut, rotate, download});
    appendIf(list, showOrigin, lookOrigin);
    appendIf(list, true, delete_);
    appendIf(list, true, more);
    return list;
}

std::vector<FileAction> DataUtils::getUsbPhotoAction(bool showOrigin)
{
    auto list = actions({zoomIn, zoomOut, rotate, download});
    appendIf(list, showOrigin, lookOrigin);
    appendIf(list, true, copy);
    appendIf(list, true, detail);
    return list;
}

// canRename also governs the shortcut. With both flags off only copy and detail are left; with
// both on there are five entries, move first.
std::vector<FileAction> DataUtils::getDetailsAction(bool canRename, bool canMove)
{
    std::vector<FileAction> list;
    appendIf(list, canMove, move);
    appendIf(list, true, copy);
    // Qualified because rename alone could also mean the C library's function.
    appendIf(list, canRename, FileActionType::rename);
    appendIf(list, canRename, shortcut);
    appendIf(list, true, detail);
    return list;
}

// Photo variants such as copyPhoto share the text of the plain action, but shortcutPhoto and
// sharePhoto read theirs from t and not from common.
QString DataUtils::getFileActionTitle(const FileAction &action)
{
    const auto &t = nas_core::i18n::t();
    const auto &common = t.common();
    switch (action.type) {
    case zoomIn: return common.zoomIn();
    case zoomOut: return common.zoomOut();
    case rotate: return common.rotate();
    case lookOrigin: return common.viewArtwork();
    case createFolder: return common.newFolder();
    case delete_: case deletePhoto: return common.delete_();
    case FileActionType::rename: case renamePhoto: return common.rename();
    case copy: case copyPhoto: return common.copy();
    case move: case movePhoto: return common.move();
    case detail: case detailPhoto: return common.details();
    case shortcut: return common.shortcut();
    case shortcutPhoto: return t.shortcut();
    case unShortcut: return QStringLiteral("取消快捷方式");
    case quicklySharing: return QStringLiteral("同步文件夹到其他设备");
    case upload: case uploadPhoto: return common.upload();
    case uploaded: return common.alreadyUploaded();
    case download: case downloadPhoto: return common.download();
    case backup: case dual: return common.dualBackup();
    case unDual: return common.cancelingDoubleBackup();
    case share: return common.share();
    case unShare: return common.unshare();
    case more: case morePhoto: return common.more();
    case externalShare: case sharePhoto: case fileShare: return t.share();
    // These types have no title and give an empty string. They are listed instead of left to a
    // default, so that a compiler that checks switches can report a new type.
    case downloaded: case pass: case private_: case passPhoto: case privatePhoto: case addPhoto: return {};
    }
    return {};
}

// The keys are status values, not positions; a status other than 0, 3 or 5 has no entry.
QMap<int, QString> DataUtils::getDiskStatusOptions()
{
    const auto &common = nas_core::i18n::t().common();
    return {{0, common.normal()}, {3, common.warning()}, {5, common.critical()}};
}

QStringList DataUtils::photoTypeRemoteMap()
{
    return {QStringLiteral("ALL"), QStringLiteral("PIC"), QStringLiteral("VIDEO")};
}

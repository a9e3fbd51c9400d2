#pragma once

#include <QString>

// The kinds of operation that file and photo menus offer.
enum class FileActionType {
    more, zoomIn, zoomOut, rotate, lookOrigin, createFolder, delete_, rename, copy, move, detail,
    shortcut, unShortcut, quicklySharing, upload, uploaded, download, downloaded, backup, pass,
    private_, share, unShare, dual, unDual, externalShare, deletePhoto, copyPhoto, movePhoto,
    detailPhoto, shortcutPhoto, renamePhoto, morePhoto, uploadPhoto, downloadPhoto, passPhoto,
    privatePhoto, sharePhoto, addPhoto, fileShare,
};

// One entry of the catalogue: the icon asset of an action kind.
struct FileAction
{
    QString icon;
    FileActionType type;
};

// The catalogue of file actions, one record per kind, built once.
class UserActions
{
public:
    // The same record on every call.
    static const FileAction &getFileAction(FileActionType type);
};

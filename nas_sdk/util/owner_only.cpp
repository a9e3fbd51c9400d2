/*
 * Creates missing folders with owner-only rights from the topmost one downwards, and strips the
 * rights of others from a path that already exists.
 */
#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool makeMissingFoldersOwnerOnly(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return true;
    const QString parent = folder.path();
    // A path that is its own parent ends the recursion.
    if (parent == path || !makeMissingFoldersOwnerOnly(parent))
        return false;
    // mkdir also fails when another process has just made the folder, which counts as success.
    return QDir().mkdir(path, ownerOnlyFolder) || QFileInfo(path).isDir();
}

bool makeOwnerOnlyFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    if (!makeMissingFoldersOwnerOnly(folder))
        return false;
    takeAwayOthersRights(folder, ownerOnlyFolder);
    return true;
}

void takeAwayOthersRights(const QString &path, QFileDevice::Permissions ownerOnly)
{
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & groupOrOther)
        QFile::setPermissions(path, ownerOnly);
}

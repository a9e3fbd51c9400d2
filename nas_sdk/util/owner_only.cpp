#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool createMissingFolders(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return true;
    const QString parent = folder.path();
    if (parent == path || !createMissingFolders(parent))
        return false;
    return QDir().mkdir(path, ownerOnlyFolder) || QFileInfo(path).isDir();
}

} // namespace

bool makeOwnerOnlyFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    if (!createMissingFolders(folder))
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

#include "nas_sdk/util/data_folder.h"

#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before giving up, as the system does.
constexpr int kMaxLinks = 40;

// What the path names, a link followed: the folder it leads to is the one used.
std::optional<struct stat> folderStatus(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Whether every link on the way from `path` to what it names is the user's
// own: another user could point theirs elsewhere after the folder is checked.
bool linksAreOwn(QString path)
{
    for (int followed = 0; followed < kMaxLinks; ++followed) {
        struct stat status{};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        if (status.st_uid != ::geteuid())
            return false;
        const QString target = QFile::symLinkTarget(path);
        if (target.isEmpty())
            return true;
        path = target;
    }
    return true;
}

DataFolderRefusal whyRefused(const struct stat &status)
{
    if (!S_ISDIR(status.st_mode))
        return DataFolderRefusal::notAFolder;
    if (status.st_uid != ::geteuid())
        return DataFolderRefusal::ofAnotherUser;
    return DataFolderRefusal::none;
}

} // namespace

DataFolderRefusal prepareDataFolder(const QString &path)
{
    if (!linksAreOwn(path))
        return DataFolderRefusal::ofAnotherUser;
    if (const std::optional<struct stat> found = folderStatus(path)) {
        if (const DataFolderRefusal refusal = whyRefused(*found); refusal != DataFolderRefusal::none)
            return refusal;
    }
    const std::optional<struct stat> made = makeOwnerOnlyFolder(path) ? folderStatus(path) : std::nullopt;
    if (!made)
        return DataFolderRefusal::cannotBeMade;
    // A link another user put at the path while the folder was being made.
    if (!linksAreOwn(path))
        return DataFolderRefusal::ofAnotherUser;
    if (const DataFolderRefusal refusal = whyRefused(*made); refusal != DataFolderRefusal::none)
        return refusal;
    if (made->st_mode & (S_IWGRP | S_IWOTH))
        return DataFolderRefusal::othersCanWrite;
    return DataFolderRefusal::none;
}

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

// A link that may be followed: the user's own, or the system's (root's, as
// /var/run is). Another user could point theirs elsewhere after the folder
// is checked.
bool trustedLink(const struct stat &status)
{
    return status.st_uid == ::geteuid() || status.st_uid == 0;
}

// The text of the link at `path`.
std::optional<QString> linkText(const QString &path)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size())
        return std::nullopt;
    return QFile::decodeName(text.left(length));
}

// Whether every link on the way to what `path` names is trusted: at any of
// its parts, and in the targets of those links, as the system follows them.
// The parts that do not exist yet hold no link.
bool linksAreTrusted(const QString &path)
{
    QStringList pending = QDir(path).absolutePath().split(u'/', Qt::SkipEmptyParts);
    QString reached; // the parts taken so far, with no link among them; empty: the root
    for (int followed = 0; !pending.isEmpty();) {
        const QString part = pending.takeFirst();
        if (part == u".")
            continue;
        if (part == u"..") {
            reached.truncate(qMax(0, reached.lastIndexOf(u'/')));
            continue;
        }
        const QString next = reached + u'/' + part;
        struct stat status{};
        if (::lstat(QFile::encodeName(next).constData(), &status) != 0)
            return true;
        if (!S_ISLNK(status.st_mode)) {
            reached = next;
            continue;
        }
        if (!trustedLink(status))
            return false;
        const std::optional<QString> target = linkText(next);
        // A loop, or a link that cannot be read: opening the folder fails.
        if (!target || ++followed > kMaxLinks)
            return true;
        if (target->startsWith(u'/'))
            reached.clear();
        pending = target->split(u'/', Qt::SkipEmptyParts) + pending;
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
    if (!linksAreTrusted(path))
        return DataFolderRefusal::ofAnotherUser;
    if (const std::optional<struct stat> found = folderStatus(path)) {
        if (const DataFolderRefusal refusal = whyRefused(*found); refusal != DataFolderRefusal::none)
            return refusal;
    }
    const std::optional<struct stat> made = makeOwnerOnlyFolder(path) ? folderStatus(path) : std::nullopt;
    if (!made)
        return DataFolderRefusal::cannotBeMade;
    // A link another user put at the path while the folder was being made.
    if (!linksAreTrusted(path))
        return DataFolderRefusal::ofAnotherUser;
    if (const DataFolderRefusal refusal = whyRefused(*made); refusal != DataFolderRefusal::none)
        return refusal;
    if (made->st_mode & (S_IWGRP | S_IWOTH))
        return DataFolderRefusal::othersCanWrite;
    return DataFolderRefusal::none;
}

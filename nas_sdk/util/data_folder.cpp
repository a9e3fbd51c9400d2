#include "nas_sdk/util/data_folder.h"

#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the path names, a link followed: the folder it leads to is the one used.
std::optional<struct stat> folderStatus(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Why a folder as found cannot hold the data; empty when it can.
QString whyRefused(const struct stat &status, const QString &shown)
{
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("The data folder %1 is not a folder. Choose a folder of your own.").arg(shown);
    if (status.st_uid != ::geteuid()) {
        return QStringLiteral("The data folder %1 belongs to another user, who could read your session there. "
                              "Choose a folder of your own.")
            .arg(shown);
    }
    return {};
}

} // namespace

QString prepareDataFolder(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (const std::optional<struct stat> found = folderStatus(path)) {
        if (QString refusal = whyRefused(*found, shown); !refusal.isEmpty())
            return refusal;
    }
    const std::optional<struct stat> made = makeOwnerOnlyFolder(path) ? folderStatus(path) : std::nullopt;
    if (!made)
        return QStringLiteral("The data folder %1 cannot be made: check the rights of the folders above it.")
            .arg(shown);
    if (QString refusal = whyRefused(*made, shown); !refusal.isEmpty())
        return refusal;
    if (made->st_mode & (S_IWGRP | S_IWOTH)) {
        return QStringLiteral("Other users can write to the data folder %1 and its rights cannot be taken away. "
                              "Choose a folder that only you can write to.")
            .arg(shown);
    }
    return {};
}

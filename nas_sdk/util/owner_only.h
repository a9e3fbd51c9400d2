#pragma once

#include <QFileDevice>
#include <QString>

// Rights of the files and folders that hold secrets or personal data: their
// owner's alone.
inline constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
// The rights that make a file or folder readable (or writable) by others.
inline constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                         | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                         | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Makes `path` and its missing parents as owner-only folders, and takes the
// others' rights away from `path` when it already existed (a version that
// left it readable). False when it cannot be made.
bool makeOwnerOnlyFolder(const QString &path);

// Makes the missing folders of `path` (it included) owner-only, whatever the
// umask; folders that exist stay as they are. False when one cannot be made.
bool makeMissingFoldersOwnerOnly(const QString &path);

// Leaves `path` with `ownerOnly` when group or others hold any right to it.
void takeAwayOthersRights(const QString &path, QFileDevice::Permissions ownerOnly);

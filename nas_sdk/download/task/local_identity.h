#pragma once

// What tells a local file or folder apart from another one put at its name
// later, as the task store keeps it with a job or task.
#include <QtGlobal>

#include <sys/types.h>

// The folder that the user picked for a folder upload, taken when it was picked.
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

// A file that a download job's writer made, as the writer last left it: its
// device and inode, the owner the file system reported, and its size and
// times, which a file put at the name later cannot match even where inode
// numbers are given again.
struct MadeFile
{
    quint64 device = 0;
    quint64 inode = 0;
    uid_t owner = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    friend bool operator==(const MadeFile &, const MadeFile &) = default;
};

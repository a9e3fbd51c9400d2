#pragma once

// What tells a local file or folder apart from another one put at its name
// later, as the task store keeps it with a job or task.
#include <QtGlobal>

#include <sys/types.h>

// The folder that the user picked for a folder upload, taken when it was
// picked. Device and inode alone do not tell it from a folder made again at
// its path, which ext4 gives the same inode number: its birth time does.
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornNs = 0; // 0: the file system gives no birth time (FUSE, older NFS)

    // Whether `now`, found at the path, is this folder; a folder of an identity
    // taken without a birth time is known by device and inode alone.
    bool isFolder(const FolderIdentity &now) const
    {
        return now.device == device && now.inode == inode && (bornNs == 0 || now.bornNs == bornNs);
    }
    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

// A file that a download job's writer made, as the writer last left it: its
// device and inode, the owner the file system reported, its birth time, and its
// size and times, which a file put at the name later cannot match even where
// inode numbers are given again. While the writer changes the file (stores
// bytes, or cuts it back to resume), the sizes that change may leave it with
// are kept too: a process killed during the change leaves the file between
// them, changed later than recorded.
struct MadeFile
{
    quint64 device = 0;
    quint64 inode = 0; // 0: being made, not yet known (see beingMade)
    uid_t owner = 0;
    qint64 bornNs = 0; // 0: the file system gives no birth time
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    // The sizes a change under way may leave; equal while none is.
    qint64 shortest = 0;
    qint64 longest = 0;

    // The record of a file about to be made at a free name: until the file's
    // own record replaces it, the job's file is the empty file made there.
    static MadeFile beingMade() { return {}; }
    bool isBeingMade() const { return inode == 0; }

    // The same file, with a change under way that may leave it from `from` to
    // `to` bytes long.
    MadeFile changingBetween(qint64 from, qint64 to) const
    {
        MadeFile changing = *this;
        changing.shortest = from;
        changing.longest = to;
        return changing;
    }

    // Whether the file found as `now` is this one: as it was left, or as a
    // change under way may have left it.
    bool isFile(const MadeFile &now) const
    {
        if (isBeingMade())
            return now.size == 0;
        if (now.device != device || now.inode != inode || now.owner != owner || (bornNs != 0 && now.bornNs != bornNs))
            return false;
        if (now.size == size && now.modifiedNs == modifiedNs && now.changedNs == changedNs)
            return true;
        return shortest != longest && now.size >= shortest && now.size <= longest && now.changedNs >= changedNs;
    }
    friend bool operator==(const MadeFile &, const MadeFile &) = default;
};

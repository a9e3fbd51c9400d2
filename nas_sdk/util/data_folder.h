#pragma once

#include <QString>

// Why a data folder cannot be used.
enum class DataFolderRefusal {
    none,
    notAFolder,
    ofAnotherUser,     // the folder, or a link leading to it, is another user's
    cannotBeMade,
    othersCanWrite,    // and its rights cannot be taken away (FAT, a share without modes)
};

// Readies the client's data folder (the session, the task store, the
// preferences) before anything is kept in it: made owner-only (0700), new or
// found with rights for others. A folder of another user, a link on the way
// to it (at any part of the path) that another user owns (who could point it
// elsewhere once checked; root's links are followed), or a folder that others
// can still write, is refused: they could read the session or swap the files.
DataFolderRefusal prepareDataFolder(const QString &path);

#pragma once

#include <QString>

// Readies the client's data folder (the session, the task store, the
// preferences) before anything is kept in it: made owner-only (0700), new or
// found with rights for others. A folder of another user, or one that others
// can still write, is refused: they could read the session or swap the files.
// Returns what the user is told when it is refused; empty when it is usable.
QString prepareDataFolder(const QString &path);

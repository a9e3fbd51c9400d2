#pragma once

#include <QLockFile>
#include <QString>

// One client per data folder: the lock file beside the task database, held
// from before the database is opened until the process ends. A lock left by a
// process that died is taken over; one held by a live process is not, however
// old it is.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString &databasePath);

    // False when another live process holds the folder (or the lock file cannot be written).
    bool tryLock();

private:
    QLockFile m_file;
};

#pragma once

#include <QLockFile>
#include <QString>

#include <optional>

// One client per data folder: the lock file beside the task database, held
// from before the database is opened until the process ends. A lock left by a
// process that died is taken over; one held by a live process is not, however
// old it is, nor one that names another machine (whose processes this one
// cannot see).
class DataFolderLock
{
public:
    // The process that the lock file names.
    struct Holder
    {
        qint64 processId = 0;
        QString hostName;
        QString application;
        bool onThisMachine = true;
    };

    explicit DataFolderLock(const QString &databasePath);

    // False when another live process holds the folder (or the lock file cannot be written).
    bool tryLock();

    // Who holds the folder after a failed tryLock; none when the lock file cannot be read.
    std::optional<Holder> holder() const;
    QString lockFilePath() const { return m_file.fileName(); }

private:
    QLockFile m_file;
};

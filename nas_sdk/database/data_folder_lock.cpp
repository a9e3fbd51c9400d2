#include "nas_sdk/database/data_folder_lock.h"

#include <QDir>
#include <QFileInfo>

DataFolderLock::DataFolderLock(const QString &databasePath) : m_file(databasePath + QStringLiteral(".lock"))
{
    // A client runs for days: its lock never turns stale by age.
    m_file.setStaleLockTime(0);
}

bool DataFolderLock::tryLock()
{
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    return m_file.tryLock(0);
}

#include "nas_sdk/database/data_folder_lock.h"

#include "nas_sdk/util/owner_only.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// Whether the lock file names this machine, as the lock itself decides: by the
// machine id on its fourth line when both are known, else by the host name (a
// lock file without one is this machine's).
bool namesThisMachine(const QString &lockFilePath, const QString &hostName)
{
    QFile file(lockFilePath);
    QByteArrayList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (lines.size() < 4 && !file.atEnd())
            lines.append(file.readLine().trimmed());
    }
    const QByteArray machineId = lines.size() == 4 ? lines[3] : QByteArray();
    const QByteArray ours = QSysInfo::machineUniqueId();
    if (!machineId.isEmpty() && !ours.isEmpty())
        return machineId == ours;
    return hostName.isEmpty() || hostName == QSysInfo::machineHostName();
}

} // namespace

DataFolderLock::DataFolderLock(const QString &databasePath) : m_file(databasePath + QStringLiteral(".lock"))
{
    // A client runs for days: its lock never turns stale by age.
    m_file.setStaleLockTime(0);
}

bool DataFolderLock::tryLock()
{
    makeOwnerOnlyFolder(QFileInfo(m_file.fileName()).absolutePath());
    if (!m_file.tryLock(0))
        return false;
    // Made with the umask's rights (0644): the owner's alone, as the store beside it.
    QFile::setPermissions(m_file.fileName(), ownerOnlyFile);
    return true;
}

std::optional<DataFolderLock::Holder> DataFolderLock::holder() const
{
    Holder holder;
    if (!m_file.getLockInfo(&holder.processId, &holder.hostName, &holder.application))
        return std::nullopt;
    holder.onThisMachine = namesThisMachine(m_file.fileName(), holder.hostName);
    return holder;
}

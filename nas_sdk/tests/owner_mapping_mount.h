#pragma once

// A folder on a real mount that reports every file under another owner
// ("nobody"), as sshfs without idmap, NFS with squashing or CIFS do: bindfs
// over a temporary folder of the local disk. Such a mount gives no birth time
// and no inode generation. Tests skip where bindfs or FUSE is unavailable.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class OwnerMappingMount
{
public:
    OwnerMappingMount()
    {
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty()) {
            m_unavailable = QStringLiteral("bindfs is not installed");
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            m_unavailable = QStringLiteral("there is no /dev/fuse");
            return;
        }
        QDir(m_base.path()).mkpath(QStringLiteral("disk"));
        QDir(m_base.path()).mkpath(QStringLiteral("mount"));
        QProcess mount;
        mount.start(bindfs, {QStringLiteral("--force-user=nobody"), QStringLiteral("--force-group=nogroup"),
                             m_base.filePath(QStringLiteral("disk")), path()});
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            m_unavailable = QStringLiteral("bindfs could not mount: ") + QString::fromLocal8Bit(mount.readAllStandardError());
        else
            m_mounted = true;
    }
    ~OwnerMappingMount()
    {
        if (!m_mounted)
            return;
        QProcess unmount;
        unmount.start(QStringLiteral("fusermount"), {QStringLiteral("-u"), path()});
        if (!unmount.waitForFinished(30000) || unmount.exitCode() != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
    }
    OwnerMappingMount(const OwnerMappingMount &) = delete;
    OwnerMappingMount &operator=(const OwnerMappingMount &) = delete;

    // Why there is no mount (for GTEST_SKIP), absent when there is one.
    std::optional<QString> unavailable() const { return m_unavailable; }
    // The mounted folder.
    QString path() const { return m_base.filePath(QStringLiteral("mount")); }

private:
    QTemporaryDir m_base;
    bool m_mounted = false;
    std::optional<QString> m_unavailable;
};

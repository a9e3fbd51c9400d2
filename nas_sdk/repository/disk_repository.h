#pragma once

#include "nas_sdk/struct/disk_info.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

// The device's disks and their size texts for the pages that show them; loads
// once when made, again on every getDiskList(). Each observable value
// announces its changes with diskListChanged() or sizesChanged().
class DiskRepository : public QObject
{
    Q_OBJECT
public:
    DiskRepository();

    QCoro::Task<> getDiskList();

    const QList<SdkDiskInfo> &validDiskList() const { return m_validDiskList; }
    // The disks in use that sit in a bay.
    const QList<SdkDiskInfo> &slotDiskList() const { return m_slotDiskList; }
    const QList<SdkDiskInfo> &newDiskList() const { return m_newDiskList; }
    const QString &raidType() const { return m_raidType; }
    const QString &diskSize() const { return m_diskSize; }
    const QString &diskFree() const { return m_diskFree; }
    const QString &diskUsed() const { return m_diskUsed; }
    const QString &diskOccupied() const { return m_diskOccupied; }

    bool isRaidModel() const { return m_raidType == u"RAID1"; }

Q_SIGNALS:
    void diskListChanged();
    void sizesChanged();

private:
    QList<SdkDiskInfo> m_validDiskList;
    QList<SdkDiskInfo> m_slotDiskList;
    QList<SdkDiskInfo> m_newDiskList;
    QString m_raidType = QStringLiteral("DFS");
    QString m_diskSize = QStringLiteral("0");
    QString m_diskFree = QStringLiteral("0");
    QString m_diskUsed = QStringLiteral("0");
    QString m_diskOccupied = QStringLiteral("0");
};

#pragma once

// The VerySync folder-synchronisation engine, through the device's web API.
#include "nas_sdk/struct/very_sync.h"

#include <qcoro/qcorotask.h>

#include <QList>

class NasSync
{
public:
    using Plain = SdkResponse<QString>;

    static QCoro::Task<SdkResponse<QList<SdkVerySyncListItem>>> getVerySyncFolders();
    static QCoro::Task<SdkResponse<SdkVerySyncSummaryData>> getVerySyncSummary();
    static QCoro::Task<SdkResponse<SdkVerySyncProgressParentData>> getVerySyncProgressData();
    static QCoro::Task<SdkResponse<QList<SdkVerySyncEventItemData>>> getGlobalEventsList();
    // A reply whose peer entries are not objects gives status false.
    static QCoro::Task<SdkResponse<SdkVerySyncSystemConnectionsData>> getVerySyncSystemConnections();
    static QCoro::Task<SdkResponse<SdkVerySyncOtherSystemCompletionData>> getVerySyncOtherSystemConnections(
        QString folder);
    static QCoro::Task<Plain> updateSyncFolder(QString folderId, bool paused);
    static QCoro::Task<Plain> deleteSyncFolders(QString folderId);
    // fromto "from": folders this device offers; "to": a folder another device offers.
    static QCoro::Task<Plain> createSyncFoldersList(QList<SyncFolderItem> folders, QString fromto);
    static QCoro::Task<SdkResponse<SdkQuicklySyncCheckSecretData>> checkSecret(QString key);
    static QCoro::Task<SdkResponse<SdkQuicklySyncSecretData>> createSecret();
};

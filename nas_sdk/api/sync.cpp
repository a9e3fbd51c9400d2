/*
 * Drives the sync engine through the device's /verysync/rest/localapi paths, which localApi
 * completes. Reads are GET requests whose data is turned into models, and folder changes use
 * PATCH, DELETE and PUT. Two calls go beyond the common pattern: getGlobalEventsList lengthens its
 * idle time-out for a long poll, and getVerySyncSystemConnections checks the reply's shape while
 * reading it.
 */
#include "nas_sdk/api/sync.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/network/http_transport.h"

using namespace Qt::StringLiterals;

using Plain = NasSync::Plain;

namespace {

// How long the device may wait for an event before it answers the event list.
constexpr std::chrono::seconds eventsWait{30};

// The call is given without a leading slash, because the prefix already ends in one.
QString localApi(const QString &call)
{
    return u"/verysync/rest/localapi/"_s + call;
}

// Checks each peer entry while the reply is being decoded, so that a wrong shape surfaces as a
// failed response and not later, when a caller reads the entry.
SdkVerySyncSystemConnectionsData readConnections(const Json &value)
{
    const SdkVerySyncSystemConnectionsData data(value);
    for (const auto &[peer, connection] : data.getMap("connections").items()) {
        // One bad entry rejects the whole reply; an empty connections map passes.
        if (!connection.is_object())
            throw JsonTypeError("connection of " + peer + " is not an object");
    }
    return data;
}

} // namespace

QCoro::Task<SdkResponse<QList<SdkVerySyncListItem>>> NasSync::getVerySyncFolders()
{
    return nasCall<QList<SdkVerySyncListItem>>(NasRequest::get(localApi(u"config/folders"_s)),
                                               SdkVerySyncListItem::getVerySyncList);
}

QCoro::Task<SdkResponse<SdkVerySyncSummaryData>> NasSync::getVerySyncSummary()
{
    return nasCall<SdkVerySyncSummaryData>(NasRequest::get(localApi(u"folders/summary"_s)));
}

QCoro::Task<SdkResponse<SdkVerySyncProgressParentData>> NasSync::getVerySyncProgressData()
{
    return nasCall<SdkVerySyncProgressParentData>(NasRequest::get(localApi(u"stats/folder"_s)));
}

QCoro::Task<SdkResponse<QList<SdkVerySyncEventItemData>>> NasSync::getGlobalEventsList()
{
    // A long poll: silent while the device waits, which the idle time-out must outlast.
    NasOption longPoll;
    // The sum leaves the transport's usual idle limit in full after the device's 30 seconds of
    // silence. With the usual limit alone, a wait without events could be cut off before the
    // device answers.
    longPoll.idleTimeout = eventsWait + HttpTransport::idleTimeout;
    return nasCall<QList<SdkVerySyncEventItemData>>(
        NasRequest::get(localApi(u"events"_s), {{u"since"_s, u"0"_s},
                                                {u"limit"_s, u"30"_s},
                                                {u"timeout"_s, QString::number(eventsWait.count())}})
            .with(longPoll),
        SdkVerySyncEventItemData::getEventList);
}

QCoro::Task<SdkResponse<SdkVerySyncSystemConnectionsData>> NasSync::getVerySyncSystemConnections()
{
    return nasCall<SdkVerySyncSystemConnectionsData>(NasRequest::get(localApi(u"system/connections"_s)),
                                                     readConnections);
}

QCoro::Task<SdkResponse<SdkVerySyncOtherSystemCompletionData>> NasSync::getVerySyncOtherSystemConnections(
    QString folder)
{
    // The folder goes in the query, so completion is fetched for one folder per call.
    return nasCall<SdkVerySyncOtherSystemCompletionData>(
        NasRequest::get(localApi(u"folder/completion"_s), {{u"folder"_s, folder}}));
}

QCoro::Task<Plain> NasSync::updateSyncFolder(QString folderId, bool paused)
{
    // The body carries only the paused member; the folder itself is named by the path.
    return nasCall<QString>(jsonRequest("PATCH", localApi(u"config/folders/"_s + folderId), Json{{"paused", paused}}));
}

QCoro::Task<Plain> NasSync::deleteSyncFolders(QString folderId)
{
    return nasCall<QString>(bodilessRequest("DELETE", localApi(u"config/folders/"_s + folderId)));
}

QCoro::Task<Plain> NasSync::createSyncFoldersList(QList<SyncFolderItem> folders, QString fromto)
{
    // An explicit array keeps an empty folder list as [] in the body.
    Json list = Json::array();
    for (const SyncFolderItem &folder : folders)
        list.push_back(folder.toJson());
    // The body is the bare array of folders, so the direction travels in the query.
    return nasCall<QString>(jsonRequest("PUT", localApi(u"config/folders"_s), list, {{u"fromto"_s, fromto}}));
}

QCoro::Task<SdkResponse<SdkQuicklySyncCheckSecretData>> NasSync::checkSecret(QString key)
{
    return nasCall<SdkQuicklySyncCheckSecretData>(NasRequest::get(localApi(u"secret/check"_s), {{u"key"_s, key}}));
}

QCoro::Task<SdkResponse<SdkQuicklySyncSecretData>> NasSync::createSecret()
{
    return nasCall<SdkQuicklySyncSecretData>(NasRequest::get(localApi(u"secret"_s)));
}

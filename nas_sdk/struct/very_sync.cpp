/*
 * Builds the typed lists of peers, folders and events through one shared helper, and does the two
 * jobs in the other direction: writing peers back into a folder record and composing a new folder.
 */
#include "nas_sdk/struct/very_sync.h"

#include "nas_sdk/struct/model_readers.h"

QList<SdkVerySyncPeers> SdkVerySyncPeers::getPeersList(Json json)
{
    return everyElementList<SdkVerySyncPeers>(std::move(json));
}

void SdkVerySyncListItem::setPeers(const QList<SdkVerySyncPeers> &peers)
{
    // Starts as an array so that an empty peer list is stored as [] and not as null.
    Json list = Json::array();
    for (const SdkVerySyncPeers &peer : peers)
        list.push_back(peer.toJson());
    set("peers", std::move(list));
}

QList<SdkVerySyncListItem> SdkVerySyncListItem::getVerySyncList(Json json)
{
    return everyElementList<SdkVerySyncListItem>(std::move(json));
}

QList<SdkVerySyncEventItemData> SdkVerySyncEventItemData::getEventList(Json json)
{
    return everyElementList<SdkVerySyncEventItemData>(std::move(json));
}

SyncFolderItem SyncFolderItem::create(const QString &id, const QString &path, const QString &readOnlySecret,
                                      const QString &readWriteSecret)
{
    // A new folder starts unpaused and without selective sync.
    return SyncFolderItem(Json{{"id", id},
                               {"path", path},
                               {"paused", false},
                               {"readOnlySecret", readOnlySecret},
                               {"readWriteSecret", readWriteSecret},
                               {"selectiveEnabled", false}});
}

/*
 * Wraps the JSON exchanged with the engine in typed views: a getter reads its key when called and
 * a setter writes its key, so the JSON is the state and no second set of fields has to be kept in
 * step. Lists and nested objects are built anew on each call. Replies keyed by identifier pass
 * through SdkVerySyncKeyedList, which copies the key into the item's "id". The folder record takes
 * over values from summaries, statistics and events under matching key names, and SyncFolderItem
 * carries a folder to be created.
 */
#pragma once

// Models of the VerySync folder-synchronisation engine. The sync page merges
// summaries, statistics and events into the folder records with the setters.
#include "nas_sdk/struct/object.h"

#include <QList>

// One peer device of a folder. Pages read and write "deviceID" and "name" by key.
class SdkVerySyncPeers : public SdkObject
{
public:
    using SdkObject::SdkObject;

    bool connected() const { return getBool("connected"); }

    // Every element, in order; one that is not an object gives an empty record.
    static QList<SdkVerySyncPeers> getPeersList(Json json);
};

// One synchronised folder.
class SdkVerySyncListItem : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // SdkVerySyncKeyedList puts the entry name of a summary or statistics reply under the same
    // key, so records from both sides can be compared by id().
    QString id() const { return getString("id"); }
    QString path() const { return getString("path"); }
    QString remarkName() const { return getString("remarkName"); }
    void setRemarkName(const QString &name) { set("remarkName", name); }
    bool paused() const { return getBool("paused"); }
    // Like the other setters, this changes the record only; passing the change to the engine is up
    // to the caller.
    void setPaused(bool paused) { set("paused", paused); }
    QString readOnlySecret() const { return getString("readOnlySecret"); }
    QString state() const { return getString("state"); } // "syncing", "scanning", ...
    void setState(const QString &state) { set("state", state); }
    QString error() const { return getString("error"); }
    void setError(const QString &error) { set("error", error); }
    qint64 total() const { return getInt("total"); }
    // An event's childData() holds "total" and "current" under the same keys, so both numbers can
    // be copied across as they are.
    void setTotal(qint64 total) { set("total", total); }
    qint64 current() const { return getInt("current"); }
    void setCurrent(qint64 current) { set("current", current); }
    qint64 totalIncoming() const { return getInt("totalIncoming"); }
    // SdkVerySyncProgressData has getters for this value and the outgoing one; the summary class
    // has neither.
    void setTotalIncoming(qint64 value) { set("totalIncoming", value); }
    qint64 totalOutgoing() const { return getInt("totalOutgoing"); }
    void setTotalOutgoing(qint64 value) { set("totalOutgoing", value); }
    qint64 inSyncBytes() const { return getInt("inSyncBytes"); }
    // The byte counts from here on have matching getters in SdkVerySyncSummaryItemData. Its
    // inSyncFiles() has no setter in this class.
    void setInSyncBytes(qint64 value) { set("inSyncBytes", value); }
    qint64 localBytes() const { return getInt("localBytes"); }
    void setLocalBytes(qint64 value) { set("localBytes", value); }
    qint64 globalBytes() const { return getInt("globalBytes"); }
    void setGlobalBytes(qint64 value) { set("globalBytes", value); }
    qint64 pullErrors() const { return getInt("pullErrors"); }
    void setPullErrors(qint64 value) { set("pullErrors", value); }
    // This and the setters down to setWatchError have no getter in this class, so the values can
    // be read back only from the JSON, under the same keys.
    void setNeedBytes(qint64 value) { set("needBytes", value); }
    void setNeedFiles(qint64 value) { set("needFiles", value); }
    void setLocalFiles(qint64 value) { set("localFiles", value); }
    void setLocalDirectories(qint64 value) { set("localDirectories", value); }
    void setGlobalFiles(qint64 value) { set("globalFiles", value); }
    void setGlobalDirectories(qint64 value) { set("globalDirectories", value); }
    void setStateChanged(const QString &value) { set("stateChanged", value); }
    void setWatchError(const QString &value) { set("watchError", value); }
    // Gives a new list on each call. To keep a change made to its items, hand the list to
    // setPeers().
    QList<SdkVerySyncPeers> peers() const { return SdkVerySyncPeers::getPeersList(getList("peers")); }
    // Replaces the whole "peers" array instead of merging, so pass the unchanged peers along with
    // the changed ones.
    void setPeers(const QList<SdkVerySyncPeers> &peers);

    // One record per element of an array (an empty one for a non-object); an
    // empty list for any other value.
    static QList<SdkVerySyncListItem> getVerySyncList(Json json);
};

// The engine's summary of one folder.
class SdkVerySyncSummaryItemData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString id() const { return getString("id"); }
    // Writes the key that SdkVerySyncKeyedList::fromJson has already filled, so a call after
    // reading replaces the identifier from the reply.
    void setId(const QString &id) { set("id", id); }
    QString state() const { return getString("state"); }
    // Stays text from here to setStateChanged() of the folder record; no date is parsed on the
    // way.
    QString stateChanged() const { return getString("stateChanged"); }
    QString error() const { return getString("error"); }
    QString watchError() const { return getString("watchError"); }
    qint64 pullErrors() const { return getInt("pullErrors"); }
    qint64 inSyncFiles() const { return getInt("inSyncFiles"); }
    qint64 inSyncBytes() const { return getInt("inSyncBytes"); }
    qint64 localFiles() const { return getInt("localFiles"); }
    qint64 localDirectories() const { return getInt("localDirectories"); }
    qint64 localBytes() const { return getInt("localBytes"); }
    qint64 globalFiles() const { return getInt("globalFiles"); }
    qint64 globalDirectories() const { return getInt("globalDirectories"); }
    qint64 globalBytes() const { return getInt("globalBytes"); }
    qint64 needFiles() const { return getInt("needFiles"); }
    qint64 needBytes() const { return getInt("needBytes"); }
};

// Transfer statistics of one folder.
class SdkVerySyncProgressData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // Comes from the entry's key in the reply, so the entry needs no "id" of its own.
    QString id() const { return getString("id"); }
    qint64 sending() const { return getInt("sending"); } // above 0 while the folder sends
    qint64 totalIncoming() const { return getInt("totalIncoming"); }
    qint64 totalOutgoing() const { return getInt("totalOutgoing"); }
};

// One peer of a folder; the devices dialog copies the connection fields into it.
class SdkVerySyncOtherCompletionData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString id() const { return getString("id"); }
    bool connected() const { return getBool("connected"); }
    // Most setters from here on pair with a getter of the same key in
    // SdkVerySyncConnectionsSubData, which lets the connection be copied field by field.
    void setConnected(bool value) { set("connected", value); }
    QString type() const { return getString("type"); }
    void setType(const QString &value) { set("type", value); }
    // The connection class has no getter for a name, so this value has to come from another
    // source.
    void setName(const QString &value) { set("name", value); }
    void setAddress(const QString &value) { set("address", value); }
    void setCrypto(const QString &value) { set("crypto", value); }
    void setClientVersion(const QString &value) { set("clientVersion", value); }
    void setStartedAt(const QString &value) { set("startedAt", value); }
    void setAt(const QString &value) { set("at", value); }
    void setPaused(bool value) { set("paused", value); }
    void setIsLocal(bool value) { set("isLocal", value); }
    void setInBytesTotal(qint64 value) { set("inBytesTotal", value); }
    void setOutBytesTotal(qint64 value) { set("outBytesTotal", value); }
    // "inBytes" and "outBytes" are keys apart from the two totals, so setting them leaves the
    // totals as they were. The connection class has no getter for them.
    void setInBytes(qint64 value) { set("inBytes", value); }
    void setOutBytes(qint64 value) { set("outBytes", value); }
};

// The connection to one peer device.
class SdkVerySyncConnectionsSubData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // The peer's identifier, taken from the entry's key; it is what links a connection to an
    // SdkVerySyncOtherCompletionData with the same id().
    QString id() const { return getString("id"); }
    bool connected() const { return getBool("connected"); }
    bool paused() const { return getBool("paused"); }
    bool isLocal() const { return getBool("isLocal"); }
    QString address() const { return getString("address"); }
    QString type() const { return getString("type"); }
    QString crypto() const { return getString("crypto"); }
    QString clientVersion() const { return getString("clientVersion"); }
    QString startedAt() const { return getString("startedAt"); }
    QString at() const { return getString("at"); }
    qint64 inBytesTotal() const { return getInt("inBytesTotal"); }
    qint64 outBytesTotal() const { return getInt("outBytesTotal"); }
};

// A JSON object keyed by identifier, as a list whose items carry their key as "id".
template <class Item>
class SdkVerySyncKeyedList
{
public:
    // An object gives one item per entry, in order; anything else no item.
    static SdkVerySyncKeyedList fromJson(const Json &json)
    {
        SdkVerySyncKeyedList container;
        // Gives the same empty list as an object without entries, so a caller cannot tell the two
        // apart from the result.
        if (!json.is_object())
            return container;
        for (const auto &[key, value] : json.items()) {
            // The item is built from the entry's value first, and the source JSON, being const,
            // stays unchanged.
            Item item(value);
            // Set after construction, so the key wins over an "id" inside the value: {"f1": {"id":
            // "x", "state": "idle"}} gives one item with id() "f1" and state() "idle".
            item.set("id", QString::fromStdString(key));
            container.items.append(std::move(item));
        }
        return container;
    }

    QString toString() const { return payloadTextForm(items); }
    // Compares the items in order, so the same entries in another order are not equal.
    friend bool operator==(const SdkVerySyncKeyedList &, const SdkVerySyncKeyedList &) = default;

    // Public and changeable in place; after an edit nothing checks that the ids are still unique.
    QList<Item> items;
};

using SdkVerySyncSummaryData = SdkVerySyncKeyedList<SdkVerySyncSummaryItemData>;
using SdkVerySyncProgressParentData = SdkVerySyncKeyedList<SdkVerySyncProgressData>;
using SdkVerySyncOtherSystemCompletionData = SdkVerySyncKeyedList<SdkVerySyncOtherCompletionData>;
using SdkVerySyncConnectionsData = SdkVerySyncKeyedList<SdkVerySyncConnectionsSubData>;

// The "data" object of an event, limited to the three values read here.
class SdkVerySyncEventChildData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString folder() const { return getString("folder"); }
    qint64 current() const { return getInt("current"); }
    qint64 total() const { return getInt("total"); }
};

// One event of the engine.
class SdkVerySyncEventItemData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // A number, unlike the text ids of folders and peers.
    qint64 id() const { return getInt("id"); }
    QString type() const { return getString("type"); } // "FolderScanProgress", ...
    // Look at type() first: the three getters of the result fit events whose "data" holds a folder
    // with its progress.
    SdkVerySyncEventChildData childData() const { return SdkVerySyncEventChildData(getMap("data")); }

    // Handles elements as getPeersList does, keeping their order.
    static QList<SdkVerySyncEventItemData> getEventList(Json json);
};

// Holds the reply as a whole; its peers sit one level down, in an object keyed by device. Each
// connections() call converts that object again, so keep the result when it is needed more than
// once.
class SdkVerySyncSystemConnectionsData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // NasSync::getVerySyncSystemConnections refuses replies whose peer entries are not objects.
    SdkVerySyncConnectionsData connections() const { return SdkVerySyncConnectionsData::fromJson(getMap("connections")); }
};

// A new folder identity with its two share keys.
class SdkQuicklySyncSecretData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // Together with the two keys below, this supplies three of the four arguments of
    // SyncFolderItem::create(); the path comes from elsewhere.
    QString id() const { return getString("id"); }
    QString readOnlySecret() const { return getString("readOnlySecret"); }
    QString readWriteSecret() const { return getString("readWriteSecret"); }
};

// Adds a verdict to the same id and keys, so a checked secret can be used wherever an
// SdkQuicklySyncSecretData is read.
class SdkQuicklySyncCheckSecretData : public SdkQuicklySyncSecretData
{
public:
    using SdkQuicklySyncSecretData::SdkQuicklySyncSecretData;

    // The inherited getters do not depend on this result, so test it before using the id or the
    // keys.
    bool validate() const { return getBool("validate"); } // the engine accepts the key
};

// A folder to create.
class SyncFolderItem : public SdkObject
{
public:
    // Fills in all six keys of the request at once; the arguments are stored as given, with no
    // check for empty text.
    static SyncFolderItem create(const QString &id, const QString &path, const QString &readOnlySecret,
                                 const QString &readWriteSecret);

    // Returns the id passed to create(), for finding the folder again later.
    QString id() const { return getString("id"); }

private:
    using SdkObject::SdkObject;
};

#pragma once

// The device's folder-sync engine with a second device to sync with. Folders
// are copied for real between a user's space and the second device's own file
// tree, at a fixed rate on the server's clock: the byte counters grow with
// the bytes actually copied. Time moves only when a call brings the engine
// up to the clock (advanceTo), so tests on virtual time see exact figures.
#include "testing/device/device_content.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace fixture {

class SyncEngine
{
public:
    using Json = nlohmann::ordered_json;

    // Bytes each direction of a folder moves per second.
    static constexpr qint64 bytesPerSecond = 256 * 1024;
    static constexpr auto localDeviceId = "NASLOCAL-7Y3KQ2P";
    static constexpr auto peerDeviceId = "PEER-1";

    // The second device: its files, keyed by path like a user's space.
    QMap<QString, DeviceFile> peerFiles;
    bool peerConnected = true;
    QString peerName = QStringLiteral("Studio PC");
    // The device stopped the engine for a full disk: nothing is copied or
    // scanned, every folder reports the error state, and the user record's
    // "verysync_status" says "stop". Folders, keys and files stay as they are.
    bool stopped = false;
    // The user record's "verysync_status".
    const char *status() const { return stopped ? "stop" : "running"; }

    // Moves the copying on to `now` in whole seconds; the first call only sets the start.
    void advanceTo(std::chrono::milliseconds now, DeviceContent &content);

    // A new folder identity and its two keys.
    Json newSecret();
    // The folder a key belongs to: one of this device's or one the second
    // device offers. validate false for any other key.
    Json checkSecret(const QString &key) const;
    // Adds folders of `owner`; "from": this device offers them, "to": each
    // receives the folder that the second device offers under the item's keys.
    // An error code when an id or key is listed already or an item is malformed.
    std::optional<QString> addFolders(const Json &items, const QString &fromto, const QString &owner);
    bool removeFolder(const QString &id);
    bool setPaused(const QString &id, bool paused);

    // The second device offers its folder `peerPath` read-only; its key.
    QString offerPeerFolder(const QString &peerPath);
    // The second device joins this device's folder with its read-only key,
    // receiving it into `peerPath` ("/From NAS/" and the folder's name when
    // empty); false for an unknown key.
    bool peerJoin(const QString &key, const QString &peerPath);

    // The answers of the engine's REST calls.
    Json folders() const;
    Json summary(DeviceContent &content) const;
    Json folderStats() const;
    Json events() const;
    Json connections() const;
    Json completion(const QString &id, DeviceContent &content) const;

private:
    struct Folder
    {
        Json record; // id, path, paused, readOnlySecret, readWriteSecret, ...
        QString owner;
        bool receives = false;   // files flow from the second device to this one
        bool peerJoined = false; // the second device shares the folder
        QString peerPath;
        QString state = QStringLiteral("scanning");
        qint64 totalIncoming = 0;
        qint64 totalOutgoing = 0;
        bool sending = false;
        QString id() const;
        QString path() const;
    };
    struct Offer
    {
        QString id;
        QString readOnlySecret;
        QString readWriteSecret;
        QString peerPath;
    };
    struct Files
    {
        QMap<QString, DeviceFile> *space;
        QString root;
    };

    void step(DeviceContent &content);
    // Copies what `to` lacks of `from`, up to `budget` bytes; the bytes copied.
    static qint64 copyMissing(const Files &from, const Files &to, qint64 budget);
    static qint64 bytesUnder(const QMap<QString, DeviceFile> &space, const QString &root);
    static qint64 missingBytes(const QMap<QString, DeviceFile> &from, const QString &fromRoot,
                               const QMap<QString, DeviceFile> &to, const QString &toRoot);
    Folder *find(const QString &id);
    const Folder *find(const QString &id) const;
    void addEvent(const QString &folder, qint64 current, qint64 total);
    QString key(char kind, qint64 serial) const;

    QList<Folder> m_folders;
    QList<Offer> m_offers;
    QList<Json> m_events;
    std::optional<std::chrono::milliseconds> m_steppedTo;
    qint64 m_lastSerial = 0;
    qint64 m_lastEvent = 0;
    qint64 m_peerInTotal = 0;  // bytes this device received from the second one
    qint64 m_peerOutTotal = 0; // bytes it sent to it
};

} // namespace fixture

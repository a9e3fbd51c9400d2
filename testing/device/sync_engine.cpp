/*
 * Simulates folder sync between the spaces of the device's users and one peer whose files are held
 * in memory. Nothing runs by itself: advanceTo turns elapsed time into one-second steps, and step
 * copies up to bytesPerSecond bytes for each active folder. A pair is made in one of two ways:
 * offerPeerFolder followed by addFolders with "to" makes a receiving folder, while addFolders with
 * "from" followed by peerJoin makes a sending one. The reports compare the two file maps when
 * asked, so they reflect the last step taken and any change to the files since.
 */
#include "testing/device/sync_engine.h"

#include <QCryptographicHash>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

constexpr qsizetype kEventsKept = 30;

// The root itself does not count as under it, and the added slash keeps "/ab/x" from counting as
// under "/a".
bool isUnder(const QString &path, const QString &root)
{
    return root == u"/" ? path.startsWith(u'/') && path != u"/" : path.startsWith(root + u'/');
}

// Only plain absolute folder paths: no "." or ".." segment can move a folder elsewhere.
bool isPlainFolderPath(const QString &path)
{
    if (!path.startsWith(u'/'))
        return false;
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    return std::none_of(segments.begin(), segments.end(),
                        [](const QString &segment) { return segment == u"." || segment == u".."; });
}

QString rebased(const QString &path, const QString &from, const QString &to)
{
    // The root contributes no characters, so the tail keeps its leading slash: "/a/b" moved from
    // "/a" to "/x" gives "/x/b", and "/b" moved from "/" to "/x" gives "/x/b" too.
    const QString tail = path.mid(from == u"/" ? 0 : from.size());
    return to == u"/" ? tail : to + tail;
}

// The bytes of `to` that already hold the start of `from` (0 when they differ).
qint64 bytesHeld(const DeviceFile &from, const DeviceFile *to)
{
    // If the target holds the first 4 bytes of a 10-byte file the answer is 4; a longer or
    // differing target counts as 0, so its copy starts over.
    if (!to || to->content.size() > from.content.size() || !from.content.startsWith(to->content))
        return 0;
    return to->content.size();
}

// The engine's time stamps: UTC with milliseconds.
QString isoTime(std::optional<std::chrono::milliseconds> time)
{
    // Before the first advanceTo there is no time, and the stamp is the start of 1970.
    return QDateTime::fromMSecsSinceEpoch(time.value_or(std::chrono::milliseconds(0)).count(), Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

} // namespace

QString SyncEngine::Folder::id() const
{
    return QString::fromStdString(record.value("id", ""));
}

QString SyncEngine::Folder::path() const
{
    return QString::fromStdString(record.value("path", ""));
}

void SyncEngine::advanceTo(std::chrono::milliseconds now, DeviceContent &content)
{
    // The first call only sets the starting point, so time that passed before it moves no bytes.
    if (!m_steppedTo) {
        m_steppedTo = now;
        return;
    }
    // Only whole seconds are stepped: after 2.5 s two steps run, and the remaining half second
    // counts towards the next call.
    while (now - *m_steppedTo >= std::chrono::seconds(1)) {
        *m_steppedTo += std::chrono::seconds(1);
        step(content);
    }
}

void SyncEngine::step(DeviceContent &content)
{
    for (Folder &folder : m_folders) {
        // Cleared before the early exits, so a stopped or paused folder does not go on reporting
        // the transfer of an earlier second.
        folder.sending = false;
        if (stopped)
            continue;
        if (folder.record.value("paused", false))
            continue;
        // A scan takes one step of its own; copying can start only with the next one.
        if (folder.state == u"scanning") {
            const qint64 files = content.space(folder.owner).size();
            addEvent(folder.id(), files, files);
            folder.state = QStringLiteral("idle");
            continue;
        }
        // A folder copies only once the peer has joined it and while the peer is connected; a lost
        // connection keeps the progress, and copying resumes from it.
        if (!folder.peerJoined || !peerConnected)
            continue;
        const Files local{&content.space(folder.owner), folder.path()};
        const Files peer{&peerFiles, folder.peerPath};
        if (folder.receives) {
            // The rate applies to each folder separately, so two active folders move up to twice
            // as much in a second.
            const qint64 moved = copyMissing(peer, local, bytesPerSecond);
            folder.totalIncoming += moved;
            m_peerInTotal += moved;
            // Measured after the copy, so the step that brings the last bytes already ends as
            // idle.
            folder.state = missingBytes(peerFiles, folder.peerPath, *local.space, local.root) > 0 ? u"syncing"_s
                                                                                                  : u"idle"_s;
        } else {
            const qint64 moved = copyMissing(local, peer, bytesPerSecond);
            folder.totalOutgoing += moved;
            m_peerOutTotal += moved;
            folder.sending = moved > 0;
        }
    }
}

// Copies what `to` lacks, up to the budget, and returns the bytes moved. Files come in path order,
// so a folder is met before its contents and a large file can use up the budget of those after it.
// Nothing is deleted from the target.
qint64 SyncEngine::copyMissing(const Files &from, const Files &to, qint64 budget)
{
    qint64 moved = 0;
    // The target folder is made even when there is nothing to copy; the root "/" needs no entry.
    if (!to.space->contains(to.root) && to.root != u"/")
        to.space->insert(to.root, DeviceFile{to.root, true, {}});
    for (const DeviceFile &file : std::as_const(*from.space)) {
        // Once the budget is spent, folders and empty files wait for the next step as well, though
        // they cost nothing.
        if (moved >= budget)
            break;
        if (!isUnder(file.path, from.root))
            continue;
        const QString target = rebased(file.path, from.root, to.root);
        auto existing = to.space->find(target);
        if (file.isDir) {
            if (existing == to.space->end())
                to.space->insert(target, DeviceFile{target, true, {}});
            continue;
        }
        const qint64 held = bytesHeld(file, existing == to.space->end() ? nullptr : &*existing);
        const qint64 chunk = std::min(file.content.size() - held, budget - moved);
        // The entry must exist as well: for an empty file, held equals the size of 0 even when the
        // target has no such file, and it still has to be created.
        if (existing != to.space->end() && held == file.content.size())
            continue;
        // Written anew from the source's start, so a 10-byte file with a budget of 4 grows to 4, 8
        // and then 10 bytes. A target with other content is replaced.
        DeviceFile copy{target, false, file.content.left(held + chunk), file.modifyTime};
        to.space->insert(target, std::move(copy));
        moved += chunk;
    }
    return moved;
}

qint64 SyncEngine::bytesUnder(const QMap<QString, DeviceFile> &space, const QString &root)
{
    qint64 bytes = 0;
    for (const DeviceFile &file : space) {
        if (isUnder(file.path, root))
            bytes += file.content.size();
    }
    return bytes;
}

// Counts by the same rule as copyMissing, so a differing target counts as missing in full. Folders
// and empty files add nothing: 0 means that no bytes are lacking, not that each entry exists.
qint64 SyncEngine::missingBytes(const QMap<QString, DeviceFile> &from, const QString &fromRoot,
                                const QMap<QString, DeviceFile> &to, const QString &toRoot)
{
    qint64 missing = 0;
    for (const DeviceFile &file : from) {
        if (file.isDir || !isUnder(file.path, fromRoot))
            continue;
        const auto existing = to.find(rebased(file.path, fromRoot, toRoot));
        missing += file.content.size() - bytesHeld(file, existing == to.end() ? nullptr : &*existing);
    }
    return missing;
}

QString SyncEngine::key(char kind, qint64 serial) const
{
    // Derived from the serial alone, so the same order of calls gives the same keys in each run.
    // The kind goes into the digest and in front of it, which makes the two keys of one serial
    // differ; a key has 32 characters.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::number(serial) + kind, QCryptographicHash::Sha256);
    return QChar::fromLatin1(kind) + QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding)).left(31).toUpper();
}

SyncEngine::Json SyncEngine::newSecret()
{
    // Offers and client requests draw on the same counter, so their ids do not clash.
    const qint64 serial = ++m_lastSerial;
    return Json{{"id", "fold-" + std::to_string(serial)},
                {"readOnlySecret", key('R', serial).toStdString()},
                {"readWriteSecret", key('W', serial).toStdString()}};
}

SyncEngine::Json SyncEngine::checkSecret(const QString &key) const
{
    const auto answer = [](const QString &id, const QString &readOnly, const QString &readWrite) {
        return Json{{"validate", true}, {"id", id.toStdString()}, {"readOnlySecret", readOnly.toStdString()},
                    {"readWriteSecret", readWrite.toStdString()}};
    };
    for (const Offer &offer : m_offers) {
        // An empty key must not match, because a folder added without secrets stores empty ones.
        if (!key.isEmpty() && (offer.readOnlySecret == key || offer.readWriteSecret == key))
            return answer(offer.id, offer.readOnlySecret, key == offer.readWriteSecret ? key : QString());
    }
    for (const Folder &folder : m_folders) {
        const QString readOnly = QString::fromStdString(folder.record.value("readOnlySecret", ""));
        const QString readWrite = QString::fromStdString(folder.record.value("readWriteSecret", ""));
        // The same rule applies to the folders already added, which are looked at after the
        // offers.
        if (!key.isEmpty() && (readOnly == key || readWrite == key))
            return answer(folder.id(), readOnly, key == readWrite ? key : QString());
    }
    return Json{{"validate", false}};
}

std::optional<QString> SyncEngine::addFolders(const Json &items, const QString &fromto, const QString &owner)
{
    if (!items.is_array() || (fromto != u"from" && fromto != u"to"))
        return u"MSG_INVALID_PARAMETER"_s;
    // Gathered apart from m_folders, so a bad item later in the list leaves no folder of the
    // request behind.
    QList<Folder> added;
    for (const Json &item : items) {
        if (!item.is_object() || !item.value("id", Json()).is_string() || !item.value("path", Json()).is_string())
            return u"MSG_INVALID_PARAMETER"_s;
        Folder folder;
        // Takes over only these fields, with defaults; anything else in the item is dropped.
        folder.record = Json{{"id", item["id"]},
                             {"path", item["path"]},
                             {"paused", item.value("paused", false)},
                             {"readOnlySecret", item.value("readOnlySecret", "")},
                             {"readWriteSecret", item.value("readWriteSecret", "")},
                             {"selectiveEnabled", item.value("selectiveEnabled", false)}};
        folder.owner = owner;
        if (!isPlainFolderPath(folder.path()))
            return u"MSG_INVALID_PARAMETER"_s;
        const QString readOnly = QString::fromStdString(folder.record.value("readOnlySecret", ""));
        const auto listed = [&](const Folder &other) {
            return other.id() == folder.id()
                   || (!readOnly.isEmpty() && other.record.value("readOnlySecret", "") == readOnly.toStdString());
        };
        // Looks at the earlier items of this request too, so one request cannot add the same id
        // twice. Empty read-only secrets are not compared.
        if (std::any_of(m_folders.begin(), m_folders.end(), listed) || std::any_of(added.begin(), added.end(), listed))
            return u"MSG_OUTER_SERVICE_ERR"_s;
        if (fromto == u"to") {
            folder.receives = true;
            for (const Offer &offer : m_offers) {
                // A receiving folder is tied to the peer by the offer's id, not by its secret.
                // Without such an offer it is still added, but no peer path is set here, and
                // peerJoin passes over receiving folders.
                if (offer.id == folder.id()) {
                    folder.peerJoined = true;
                    folder.peerPath = offer.peerPath;
                }
            }
        }
        addEvent(folder.id(), 0, 0);
        added.append(std::move(folder));
    }
    m_folders.append(added);
    return std::nullopt;
}

bool SyncEngine::removeFolder(const QString &id)
{
    return m_folders.removeIf([&id](const Folder &folder) { return folder.id() == id; }) > 0;
}

bool SyncEngine::setPaused(const QString &id, bool paused)
{
    // The flag is read by the next step; bytes already copied stay.
    Folder *folder = find(id);
    if (!folder)
        return false;
    folder->record["paused"] = paused;
    return true;
}

QString SyncEngine::offerPeerFolder(const QString &peerPath)
{
    const Json secret = newSecret();
    // The id and secrets are kept so that checkSecret can recognise the key and addFolders can
    // find the peer's path.
    m_offers.append({QString::fromStdString(secret["id"]), QString::fromStdString(secret["readOnlySecret"]),
                     QString::fromStdString(secret["readWriteSecret"]), peerPath});
    if (!peerFiles.contains(peerPath))
        peerFiles.insert(peerPath, DeviceFile{peerPath, true, {}});
    return m_offers.last().readOnlySecret;
}

bool SyncEngine::peerJoin(const QString &key, const QString &peerPath)
{
    for (Folder &folder : m_folders) {
        // Only a sending folder can be joined, and only with its read-only secret. Nothing is
        // copied yet: the next step that runs for the folder starts it.
        if (!key.isEmpty() && !folder.receives && folder.record.value("readOnlySecret", "") == key.toStdString()) {
            folder.peerJoined = true;
            folder.peerPath = peerPath.isEmpty() ? u"/From NAS/"_s + baseName(folder.path()) : peerPath;
            return true;
        }
    }
    return false;
}

SyncEngine::Folder *SyncEngine::find(const QString &id)
{
    // The const search does the work; the const can be dropped because this object is not const
    // here.
    return const_cast<Folder *>(std::as_const(*this).find(id));
}

const SyncEngine::Folder *SyncEngine::find(const QString &id) const
{
    for (const Folder &folder : m_folders) {
        // The pointer leads into m_folders, so it must not be kept across adding or removing
        // folders.
        if (folder.id() == id)
            return &folder;
    }
    return nullptr;
}

void SyncEngine::addEvent(const QString &folder, qint64 current, qint64 total)
{
    // Ids keep rising while old events are dropped, so after 31 events the list holds 2 to 31.
    m_events.append(Json{{"id", ++m_lastEvent},
                         {"type", "FolderScanProgress"},
                         {"data", {{"folder", folder.toStdString()}, {"current", current}, {"total", total}}}});
    while (m_events.size() > kEventsKept)
        m_events.removeFirst();
}

SyncEngine::Json SyncEngine::folders() const
{
    Json list = Json::array();
    for (const Folder &folder : m_folders) {
        // A copy, so the stored record does not take on the peers, which are worked out for each
        // reply.
        Json record = folder.record;
        record["peers"] = Json::array({{{"deviceID", localDeviceId}, {"name", "Home NAS"}}});
        if (folder.peerJoined)
            record["peers"].push_back({{"deviceID", peerDeviceId}, {"name", peerName.toStdString()}});
        list.push_back(std::move(record));
    }
    return list;
}

SyncEngine::Json SyncEngine::summary(DeviceContent &content) const
{
    Json summary = Json::object();
    for (const Folder &folder : m_folders) {
        const QMap<QString, DeviceFile> &local = content.space(folder.owner);
        const qint64 localBytes = bytesUnder(local, folder.path());
        // Only a receiving folder with a peer is measured against the peer's files. Any other
        // takes its own content as the whole and needs nothing.
        const bool fromPeer = folder.receives && folder.peerJoined;
        const qint64 globalBytes = fromPeer ? bytesUnder(peerFiles, folder.peerPath) : localBytes;
        const qint64 need = fromPeer ? missingBytes(peerFiles, folder.peerPath, local, folder.path()) : 0;
        const auto files = [](const QMap<QString, DeviceFile> &space, const QString &root, bool dirs) {
            return std::count_if(space.begin(), space.end(), [&](const DeviceFile &file) {
                return file.isDir == dirs && isUnder(file.path, root);
            });
        };
        const bool missing = folder.path() != u"/" && !local.contains(folder.path());
        QString state = folder.record.value("paused", false) ? u"idle"_s : folder.state;
        // An error outranks a pause, and a missing folder outranks a stopped engine in the text
        // below.
        if (missing || stopped)
            state = QStringLiteral("error");
        const char *error = missing ? "folder path missing" : stopped ? "insufficient disk space" : "";
        const auto &global = fromPeer ? peerFiles : local;
        const QString globalRoot = fromPeer ? folder.peerPath : folder.path();
        // The byte counts fit together: with 100 bytes on the peer and 30 still needed, 70 are in
        // sync.
        summary[folder.id().toStdString()] = Json{
            {"state", state.toStdString()},
            {"error", error},
            {"pullErrors", 0},
            {"globalFiles", files(global, globalRoot, false)},
            {"globalDirectories", files(global, globalRoot, true)},
            {"globalBytes", globalBytes},
            {"localFiles", files(local, folder.path(), false)},
            {"localDirectories", files(local, folder.path(), true)},
            {"localBytes", localBytes},
            {"needFiles", need > 0 ? 1 : 0},
            {"needBytes", need},
            {"inSyncBytes", globalBytes - need},
            {"stateChanged", isoTime(m_steppedTo).toStdString()},
            {"watchError", ""}};
    }
    return summary;
}

SyncEngine::Json SyncEngine::folderStats() const
{
    // "sending" tells only about the last step, while the totals grow for as long as the folder is
    // kept.
    Json stats = Json::object();
    for (const Folder &folder : m_folders)
        stats[folder.id().toStdString()] = Json{
            {"sending", folder.sending ? 1 : 0}, {"totalIncoming", folder.totalIncoming}, {"totalOutgoing", folder.totalOutgoing}};
    return stats;
}

SyncEngine::Json SyncEngine::events() const
{
    Json list = Json::array();
    for (const Json &event : m_events)
        list.push_back(event);
    return list;
}

SyncEngine::Json SyncEngine::connections() const
{
    // The time of the last step on the engine's clock, not the time of the request.
    const QString at = isoTime(m_steppedTo);
    // The byte totals cover all folders and stay when a folder is removed.
    Json peer{{"connected", peerConnected},
              {"paused", false},
              {"isLocal", true},
              {"address", "127.0.0.9:22330"},
              {"type", "tcp-client"},
              {"crypto", "TLS1.3-TLS_AES_128_GCM_SHA256"},
              {"clientVersion", "v2.16.0"},
              {"startedAt", "2024-05-01T10:00:00Z"},
              {"at", at.toStdString()},
              {"inBytesTotal", m_peerInTotal},
              {"outBytesTotal", m_peerOutTotal}};
    return Json{{"connections", {{peerDeviceId, std::move(peer)}}}};
}

SyncEngine::Json SyncEngine::completion(const QString &id, DeviceContent &content) const
{
    Json devices = Json::object();
    const Folder *folder = find(id);
    // An empty object tells the caller that no peer shares this folder.
    if (!folder || !folder->peerJoined)
        return devices;
    const QMap<QString, DeviceFile> &local = content.space(folder->owner);
    const qint64 global = folder->receives ? bytesUnder(peerFiles, folder->peerPath) : bytesUnder(local, folder->path());
    // Completion is seen from the peer's side: it holds all of a folder that the device receives,
    // so only a sent folder can lack bytes.
    const qint64 need = folder->receives ? 0 : missingBytes(local, folder->path(), peerFiles, folder->peerPath);
    // With 200 bytes in all and 50 needed this gives 75.0; an empty folder counts as complete,
    // which avoids dividing by zero.
    devices[peerDeviceId] = Json{{"completion", global > 0 ? 100.0 * double(global - need) / double(global) : 100.0},
                                 {"globalBytes", global},
                                 {"needBytes", need},
                                 {"connected", peerConnected},
                                 {"type", "tcp-client"}};
    return devices;
}

} // namespace fixture

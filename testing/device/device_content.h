#pragma once

#include "testing/device/film_library.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace fixture {

// Both cloud drives' folder trees (pan_drives.cpp).
QMap<QString, QList<nlohmann::ordered_json>> seededCloudFolders();

// One file or folder of a user's space.
struct DeviceFile
{
    QString path; // "/Photos/a.jpg", within the owner's space
    bool isDir = false;
    QByteArray content;
    QString modifyTime = QStringLiteral("2024-05-01 10:20:30");
    bool isRobotFolder = false; // the chat robot's folder, listed with "is_doveri"
};

// One partition of a USB drive, listed at the root of every user's space as
// "/" + name and mounted at "/mnt/usb/" + name.
struct UsbPartition
{
    QString name;  // "sdb1"
    QString label; // the name the user gave the partition
};

struct UsbDrive
{
    QString key;   // "sdb"
    QString model; // "SanDisk Ultra"
    QList<UsbPartition> parts;
};

// What the device stores for the pages: the users' files, the recycle bin,
// shares, shortcuts, history, background tasks, downloads, scrape sources,
// cloud accounts, sync folders and settings. Records the device answers
// with are kept in its own JSON form.
class DeviceContent
{
public:
    using Json = nlohmann::ordered_json;

    // Seeds the owner's space "U1000" with a few folders and files.
    DeviceContent();

    // Files of one owner, by path.
    QMap<QString, DeviceFile> &space(const QString &owner) { return m_spaces[owner]; }
    bool hasSpace(const QString &owner) const { return m_spaces.contains(owner); }
    void addFolder(const QString &owner, const QString &path);
    void addFile(const QString &owner, const QString &path, QByteArray content);
    // The entries directly inside folder, in path order, as the device lists
    // them: the root also lists the partitions of the plugged USB drives, and
    // a live photo's motion part is left out (its picture stands for it).
    QList<DeviceFile> children(const QString &owner, const QString &folder) const;
    // A live photo's motion part is stored beside its picture, at the
    // picture's path with this appended; it goes wherever its picture goes.
    static inline const QString motionSuffix = QStringLiteral(".livp.mov");
    // True for the motion part of a live photo whose picture is there.
    bool isMotionPart(const QString &owner, const QString &path) const;
    // The space that holds `path` for `owner`: usbSpace when the path lies on
    // a plugged partition, else the owner's.
    QString spaceOf(const QString &owner, const QString &path) const;
    // The entry and everything under it (a picture with its motion part),
    // removed from the space.
    QList<DeviceFile> take(const QString &owner, const QString &path);
    // The device's record of one entry.
    Json fileRecord(const QString &owner, const DeviceFile &file) const;

    struct RecycledEntry
    {
        qint64 id;
        QString owner;
        QList<DeviceFile> files; // the entry first
        QString deleteTime;
    };
    QList<RecycledEntry> recycleBin;
    QList<std::pair<QString, QString>> shares; // owner, path
    struct Shortcut
    {
        qint64 id;
        QString owner;
        QString path;
    };
    QList<Shortcut> shortcuts;
    // The phones that back up to the device: "file_name" and their backup
    // folder "absolute_path"; the album's model filter names one.
    QList<Json> terminals{Json{{"absolute_path", "/U1000/dcim/phone"}, {"file_name", "phone"}}};
    QList<Json> history;                 // history entries as the device lists them
    QList<Json> messages{Json{{"title", "Disk check"}, {"body", "All disks are healthy."}}}; // the users' messages
    QList<Json> aria2Tasks;              // aria2 task records
    QList<Json> scrapeSources;           // scrape source records
    QMap<QString, Json> cloudAccounts;   // panType -> account record
    QSet<QString> cloudLoginsAsked;      // panTypes whose login address a client asked for
    QList<Json> cloudTasks;              // cloud task records, with "panType"
    QMap<QString, QList<Json>> cloudFolders = seededCloudFolders(); // "panType:dir" -> the entries listed there
    QList<Json> m3u8Streams;             // captured streams
    Json strategy;                       // the device's strategy reply data
    Json unitStatus = Json{{"light", 1}, {"fan_auto", 0}, {"disk_sleep", 30}};
    QList<qint64> favoriteFilms;
    FilmLibrary filmLibrary = FilmLibrary::canned();
    // The transcoded streams the device keeps of a video, by owner and path:
    // quality ("720") -> file name ("index.m3u8", "0.ts") -> bytes.
    using Renditions = QMap<QString, QMap<QString, QByteArray>>;
    QMap<std::pair<QString, QString>, Renditions> transcodes;
    // The still the device took of a video it can read (its thumbnail), by
    // the video's bytes, so that copies and moves keep it; none for a video
    // it cannot read.
    std::optional<QByteArray> stillOf(const QByteArray &video) const;
    void addStill(const QByteArray &video, QByteArray still);

    // A new identifier, unique in this device.
    qint64 nextId() { return ++m_lastId; }

    // The files of every USB drive, by partition path ("/sdb1/a.txt").
    static inline const QString usbSpace = QStringLiteral("@usb");
    // Plugs a drive in: its partitions appear at the root (their folders are
    // made when missing, files left on a partition come back).
    void plugUsb(const UsbDrive &drive);
    // Unplugs the drive with this key; false when none is plugged.
    bool unplugUsb(const QString &key);
    const QList<UsbDrive> &usbDrives() const { return m_usbDrives; }

private:
    QHash<QByteArray, QByteArray> videoStills; // SHA-1 of the video -> JPEG
    QMap<QString, QMap<QString, DeviceFile>> m_spaces;
    QList<UsbDrive> m_usbDrives;
    qint64 m_lastId = 100;
};

// The parent folder of a path: "/a/b" -> "/a", "/a" -> "/".
QString parentFolder(const QString &path);
// The last segment of a path.
QString baseName(const QString &path);
// The device's kind of a file by its name: "PIC", "VIDEO" or "OTHER".
QString fileType(const QString &path);

} // namespace fixture

/*
 * Keeps the fake device's files in memory, one path-ordered map per owner, and builds folder
 * listings and file records from it. Folders hold no links to their contents: what lies in a
 * folder is worked out from the paths each time. Files on USB partitions share one space, and
 * spaceOf decides which space a path belongs to. Listings and records ask it themselves, while
 * adding and taking use the owner they are given, so a path on a drive needs spaceOf first.
 */
#include "testing/device/device_content.h"

#include <QCryptographicHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace fixture {

QString fileType(const QString &path)
{
    static const QStringList pictures{u"jpg"_s, u"jpeg"_s, u"png"_s, u"heic"_s, u"gif"_s, u"webp"_s, u"bmp"_s};
    static const QStringList videos{u"mp4"_s, u"mkv"_s, u"mov"_s, u"avi"_s, u"wmv"_s, u"flv"_s, u"m4v"_s};
    // The lower case makes "A.JPG" a picture too; a name without a dot matches no extension and
    // ends as "OTHER".
    const QString extension = path.section(u'.', -1).toLower();
    if (pictures.contains(extension))
        return QStringLiteral("PIC");
    if (videos.contains(extension))
        return QStringLiteral("VIDEO");
    return QStringLiteral("OTHER");
}

QString parentFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // Both "/a" and "/" give "/", so the root is its own parent; children has to leave the folder
    // itself out for that reason.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

DeviceContent::DeviceContent()
{
    const QString owner = QStringLiteral("U1000");
    // Folders are entered explicitly because addFile does not create the parents of a file.
    for (const char *folder : {"/Photos", "/Movies", "/Documents"})
        addFolder(owner, QString::fromLatin1(folder));
    addFile(owner, QStringLiteral("/Photos/a.jpg"), QByteArray(2048, 'a'));
    addFile(owner, QStringLiteral("/Photos/b.jpg"), QByteArray(1024, 'b'));
    addFile(owner, QStringLiteral("/Movies/film.mp4"), QByteArray(4096, 'm'));
    addFile(owner, QStringLiteral("/Documents/readme.txt"), QByteArrayLiteral("hello from the device\n"));
    plugUsb({QStringLiteral("sdb"), QStringLiteral("Fake USB Disk"), {{QStringLiteral("sdb1"), QStringLiteral("FAKEUSB")}}});
    strategy = Json::parse(R"({
        "strategyObj_svr": {"channel": "10001", "nasModuleStrategy": {
            "aria2": {"enabled": true}, "pan": {"enabled": true, "baiduCloud": true},
            "moviewall": {"enabled": true, "language": "CN", "country": "ZH"}}},
        "strategy_compose": {}})");
}

std::optional<QByteArray> DeviceContent::stillOf(const QByteArray &video) const
{
    const auto found = videoStills.constFind(QCryptographicHash::hash(video, QCryptographicHash::Sha1));
    return found == videoStills.cend() ? std::nullopt : std::optional<QByteArray>(*found);
}

void DeviceContent::addStill(const QByteArray &video, QByteArray still)
{
    videoStills.insert(QCryptographicHash::hash(video, QCryptographicHash::Sha1), std::move(still));
}

void DeviceContent::addFolder(const QString &owner, const QString &path)
{
    // An entry already at this path is replaced, flags included. The first use of an owner creates
    // the space, after which hasSpace is true for it.
    m_spaces[owner].insert(path, DeviceFile{path, true, {}});
}

void DeviceContent::addFile(const QString &owner, const QString &path, QByteArray content)
{
    m_spaces[owner].insert(path, DeviceFile{path, false, std::move(content)});
}

QList<DeviceFile> DeviceContent::children(const QString &owner, const QString &folder) const
{
    QList<DeviceFile> result;
    const auto collect = [&](const QString &space) {
        for (const DeviceFile &file : m_spaces.value(space)) {
            // The spaceOf test hides what is left on an unplugged partition, since its paths no
            // longer resolve to usbSpace. It also hides an owner's entry whose first segment is
            // the name of a plugged partition.
            if (parentFolder(file.path) == folder && file.path != folder && spaceOf(owner, file.path) == space
                && !isMotionPart(owner, file.path))
                result.append(file);
        }
    };
    // The root resolves to the owner's space, so partitions need a second pass and follow the
    // owner's entries.
    collect(spaceOf(owner, folder));
    if (folder == u"/")
        collect(usbSpace);
    return result;
}

bool DeviceContent::isMotionPart(const QString &owner, const QString &path) const
{
    // "/Photos/a.jpg.livp.mov" counts only while "/Photos/a.jpg" is in the same space; without the
    // picture it is listed as an ordinary file.
    return path.endsWith(motionSuffix) && m_spaces.value(spaceOf(owner, path)).contains(path.chopped(motionSuffix.size()));
}

QString DeviceContent::spaceOf(const QString &owner, const QString &path) const
{
    const QString first = path.section(u'/', 1, 1);
    for (const UsbDrive &drive : m_usbDrives) {
        for (const UsbPartition &part : drive.parts) {
            if (part.name == first)
                return usbSpace;
        }
    }
    return owner;
}

void DeviceContent::plugUsb(const UsbDrive &drive)
{
    // Plugging a key again replaces the drive, so it is not listed twice.
    unplugUsb(drive.key);
    m_usbDrives.append(drive);
    for (const UsbPartition &part : drive.parts) {
        if (!m_spaces[usbSpace].contains(u'/' + part.name))
            addFolder(usbSpace, u'/' + part.name);
    }
}

bool DeviceContent::unplugUsb(const QString &key)
{
    // Only the list of drives changes. The files stay in usbSpace, out of sight until a partition
    // of that name is plugged again.
    return m_usbDrives.removeIf([&key](const UsbDrive &drive) { return drive.key == key; }) > 0;
}

QList<DeviceFile> DeviceContent::take(const QString &owner, const QString &path)
{
    QList<DeviceFile> taken;
    QMap<QString, DeviceFile> &files = m_spaces[owner];
    for (auto it = files.begin(); it != files.end();) {
        // The added slash keeps siblings apart: taking "/a" also takes "/a/b" but not "/ab". Map
        // order puts the entry itself ahead of its contents, which RecycledEntry counts on.
        if (it.key() == path || it.key().startsWith(path + u'/') || it.key() == path + motionSuffix) {
            taken.append(it.value());
            it = files.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

DeviceContent::Json DeviceContent::fileRecord(const QString &owner, const DeviceFile &file) const
{
    bool shared = false;
    // Owner and path must match exactly, so a file inside a shared folder is not itself marked as
    // shared.
    for (const auto &[sharedOwner, sharedPath] : shares)
        shared = shared || (sharedOwner == owner && sharedPath == file.path);
    Json record{{"file_name", baseName(file.path).toStdString()},
                {"absolute_path", file.path.toStdString()},
                {"absolute_path_parent", parentFolder(file.path).toStdString()},
                {"file_path", parentFolder(file.path).toStdString()},
                {"is_usb", spaceOf(owner, file.path) == usbSpace},
                {"uname", owner.toStdString()},
                {"file_type", file.isDir ? "" : fileType(file.path).toStdString()},
                {"has_livp", !file.isDir && m_spaces.value(spaceOf(owner, file.path)).contains(file.path + motionSuffix)},
                {"is_file", !file.isDir},
                {"is_shared", shared},
                {"create_time", file.modifyTime.toStdString()},
                {"modify_time", file.modifyTime.toStdString()},
                {"file_size", file.content.size()},
                {"file_ext_name", file.isDir ? "" : baseName(file.path).section(u'.', -1).toStdString()}};
    // Other entries lack this key altogether instead of carrying false.
    if (file.isRobotFolder)
        record["is_doveri"] = true;
    return record;
}

} // namespace fixture

#include "testing/device/device_content.h"

namespace fixture {

namespace {

QString fileType(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(u".jpg") || lower.endsWith(u".png") || lower.endsWith(u".heic"))
        return QStringLiteral("PIC");
    if (lower.endsWith(u".mp4") || lower.endsWith(u".mkv") || lower.endsWith(u".mov"))
        return QStringLiteral("VIDEO");
    return QStringLiteral("OTHER");
}

} // namespace

QString parentFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

DeviceContent::DeviceContent()
{
    const QString owner = QStringLiteral("U1000");
    for (const char *folder : {"/Photos", "/Movies", "/Documents"})
        addFolder(owner, QString::fromLatin1(folder));
    addFile(owner, QStringLiteral("/Photos/a.jpg"), QByteArray(2048, 'a'));
    addFile(owner, QStringLiteral("/Photos/b.jpg"), QByteArray(1024, 'b'));
    addFile(owner, QStringLiteral("/Movies/film.mp4"), QByteArray(4096, 'm'));
    addFile(owner, QStringLiteral("/Documents/readme.txt"), QByteArrayLiteral("hello from the device\n"));
    strategy = Json::parse(R"({
        "strategyObj_svr": {"channel": "10001", "nasModuleStrategy": {
            "aria2": {"enabled": true}, "pan": {"enabled": true, "baiduCloud": true},
            "moviewall": {"enabled": true, "language": "CN", "country": "ZH"}}},
        "strategy_compose": {}})");
}

void DeviceContent::addFolder(const QString &owner, const QString &path)
{
    m_spaces[owner].insert(path, DeviceFile{path, true, {}});
}

void DeviceContent::addFile(const QString &owner, const QString &path, QByteArray content)
{
    m_spaces[owner].insert(path, DeviceFile{path, false, std::move(content)});
}

QList<DeviceFile> DeviceContent::children(const QString &owner, const QString &folder) const
{
    QList<DeviceFile> result;
    for (const DeviceFile &file : m_spaces.value(owner)) {
        if (parentFolder(file.path) == folder && file.path != folder)
            result.append(file);
    }
    return result;
}

QList<DeviceFile> DeviceContent::take(const QString &owner, const QString &path)
{
    QList<DeviceFile> taken;
    QMap<QString, DeviceFile> &files = m_spaces[owner];
    for (auto it = files.begin(); it != files.end();) {
        if (it.key() == path || it.key().startsWith(path + u'/')) {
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
    for (const auto &[sharedOwner, sharedPath] : shares)
        shared = shared || (sharedOwner == owner && sharedPath == file.path);
    return Json{{"file_name", baseName(file.path).toStdString()},
                {"absolute_path", file.path.toStdString()},
                {"absolute_path_parent", parentFolder(file.path).toStdString()},
                {"uname", owner.toStdString()},
                {"file_type", file.isDir ? "" : fileType(file.path).toStdString()},
                {"has_livp", false},
                {"is_file", !file.isDir},
                {"is_shared", shared},
                {"create_time", file.modifyTime.toStdString()},
                {"modify_time", file.modifyTime.toStdString()},
                {"file_size", file.content.size()},
                {"file_ext_name", file.isDir ? "" : baseName(file.path).section(u'.', -1).toStdString()}};
}

QString DeviceContent::finishedTask(const QString &type, const QString &path)
{
    const QString id = QStringLiteral("task-%1").arg(nextId());
    tempTasks.insert(id, Json{{"task_id", id.toStdString()},
                              {"type", type.toStdString()},
                              {"path", path.toStdString()},
                              {"status", true},
                              {"action", "Finished"},
                              {"progress", 100},
                              {"finished", 1},
                              {"msg", ""}});
    return id;
}

} // namespace fixture

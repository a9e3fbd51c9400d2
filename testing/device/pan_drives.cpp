/*
 * Supplies the sample cloud drives: their folder trees, the import tasks with their progress, and
 * the login pages. Folders are seeded once into a flat map and later read through the same key. An
 * import starts as a waiting record, and each advance adds the bytes for the time passed, finishes
 * full tasks by placing their file in the owner's space, and then fills free slots. Nothing moves
 * between advances, so callers have to advance before they read task states.
 */
#include "testing/device/pan_drives.h"

#include "testing/device/fake_device.h"

#include <algorithm>

namespace fixture {

namespace {

constexpr int kRunningStatus = 1;
constexpr int kWaitingStatus = 2;
constexpr int kFinishedStatus = 15;
// The limit holds for both drives together, since one count runs over the whole task list.
constexpr int kMaxRunning = 3;

// Both drives share one map, so the drive name in front keeps equal folder names apart, as in
// "Baidu:/Films".
QString folderKey(const QString &panType, const QString &dir)
{
    return panType + u':' + dir;
}

Json cloudEntry(const std::string &fsId, const std::string &path, bool folder, qint64 size, const char *created)
{
    // The name is what follows the last slash and the extension what follows the last dot:
    // "/Films/Sea.mp4" gives "Sea.mp4" and "mp4". A folder, or a name without a dot, has an empty
    // extension.
    const std::string name = path.substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    return Json{{"fs_id", fsId},
                {"isdir", folder ? 1 : 0},
                {"isDir", folder},
                {"path", path},
                {"file_name", name},
                {"file_size", size},
                {"file_ext_name", folder || dot == std::string::npos ? "" : name.substr(dot + 1)},
                {"create_time", created},
                {"thumbnail", ""}};
}

// One drive's tree; `byId` names folders by "fs_id" instead of by path.
void seedDrive(QMap<QString, QList<Json>> &folders, const QString &panType, bool byId, int firstId)
{
    // Ids are handed out in the order of the add calls, so a new entry placed in the middle shifts
    // all later ids of that drive.
    int id = firstId;
    // Files one entry under its parent and returns its path and id. Children need both: the path
    // to build their own, and the id as the folder key when `byId` is set.
    const auto add = [&](const std::string &parentPath, const std::string &parentId, const std::string &name,
                         bool folder, qint64 size) {
        // The root is treated as empty here, so that its children become "/Films" and not
        // "//Films".
        const std::string path = (parentPath == "/" ? "" : parentPath) + "/" + name;
        const std::string fsId = std::to_string(id++);
        const QString dir = QString::fromStdString(byId ? parentId : parentPath);
        folders[folderKey(panType, dir)].append(
            cloudEntry(fsId, path, folder, size, "2024-05-01 10:00:00"));
        return std::pair{path, fsId};
    };
    const auto [films, filmsId] = add("/", "/", "Films", true, 0);
    const auto [photos, photosId] = add("/", "/", "Photos", true, 0);
    add("/", "/", "Reading list.pdf", false, 2'400'000);
    add("/", "/", "Budget 2024.xlsx", false, 48'000);
    // The inner folder shares its name with the outer one but not its key: by path it is
    // "/Films/Films", by id 7004 inside 7000.
    const auto [inner, innerId] = add(films, filmsId, "Films", true, 0);
    add(films, filmsId, "Holiday in Qingdao.mp4", false, 734'003'200);
    add(inner, innerId, "Sea.mp4", false, 120'586'240);
    for (int day = 1; day <= 120; ++day)
        add(photos, photosId, "IMG_" + std::to_string(1000 + day) + ".jpg", false, 3'000'000 + day);
}

// Where a finished import lands; a large file keeps only its first bytes, so
// that the demo's films do not fill the memory.
void placeImported(DeviceContent &content, const Json &task)
{
    constexpr qint64 kMostBytesKept = 16 * 1024 * 1024;
    const QString owner = QString::fromStdString(task.value("owner", std::string()));
    const QString path = QString::fromStdString(task.value("dst_path", std::string()));
    // Without an owner or a path there is nowhere to put the result, so the task finishes without
    // leaving a file.
    if (owner.isEmpty() || path.isEmpty())
        return;
    const QString space = content.spaceOf(owner, path);
    // An imported folder is created without contents.
    if (task.value("isdir", 0) != 0) {
        content.addFolder(space, path);
        return;
    }
    const qint64 size = std::min(task.value("size", qint64(0)), kMostBytesKept);
    // The array starts uninitialised, so the loop must write each byte. It repeats a to z, which
    // makes the content predictable from the position. A 734003200 byte film is stored with
    // 16777216 bytes, while its task still shows the full size.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 at = 0; at < size; ++at)
        bytes[at] = char('a' + at % 26);
    content.addFile(space, path, std::move(bytes));
}

} // namespace

// Baidu folders are named by path, China Mobile 139 folders by "fs_id". Both
// drives hold a folder inside a folder of the same name, and one folder that
// needs a second page.
QMap<QString, QList<Json>> seededCloudFolders()
{
    QMap<QString, QList<Json>> folders;
    seedDrive(folders, QStringLiteral("Baidu"), false, 5000);
    seedDrive(folders, QStringLiteral("Mobile139"), true, 7000);
    return folders;
}

QList<Json> cloudFolder(const DeviceContent &content, const QString &panType, const QString &dir)
{
    // An empty `dir` means the root, and an unknown folder gives an empty list, not an error.
    return content.cloudFolders.value(folderKey(panType, dir.isEmpty() ? QStringLiteral("/") : dir));
}

Json cloudTaskRecord(DeviceContent &content, const QString &panType, const QString &dstPath, qint64 size,
                     std::chrono::milliseconds now, const QString &owner, bool isDir)
{
    // Only builds the record, though it does use up an id; the caller has to append it.
    // "moved_at_ms" starts at the creation time, the point from which progress is counted.
    return Json{{"task_id", content.nextId()},
                {"owner", owner.toStdString()},
                {"isdir", isDir ? 1 : 0},
                {"panType", panType.toStdString()},
                {"status", kWaitingStatus},
                {"cur_size", 0},
                {"size", size},
                {"dst_path", dstPath.toStdString()},
                {"update_time", "2024-05-01 10:00:00"},
                {"speed", 0},
                {"moved_at_ms", now.count()}};
}

void advanceCloudTasks(DeviceContent &content, std::chrono::milliseconds now)
{
    int running = 0;
    for (Json &task : content.cloudTasks) {
        if (task.value("status", 0) != kRunningStatus)
            continue;
        const qint64 size = task.value("size", qint64(0));
        // Clamped at zero, so a clock reading earlier than the last one cannot take bytes away.
        const qint64 elapsed = std::max<qint64>(0, now.count() - task.value("moved_at_ms", now.count()));
        // A twentieth of the size per second makes an import last about 20 seconds whatever its
        // size. The minimum of 1 keeps files under 20 bytes from standing still.
        const qint64 rate = std::max<qint64>(size / 20, 1);
        // For 2400000 bytes the rate is 120000 per second, so 1500 ms add 180000. The cap at
        // `size` absorbs any excess time.
        const qint64 done = std::min(size, task.value("cur_size", qint64(0)) + rate * elapsed / 1000);
        task["cur_size"] = done;
        task["speed"] = done < size ? rate : 0;
        if (done >= size) {
            // Leaving the running status makes later advances skip this task, so its file is not
            // placed again at each poll.
            task["status"] = kFinishedStatus;
            placeImported(content, task);
        } else {
            ++running;
        }
    }
    // This second pass comes after the first has counted what still runs, so a slot freed just now
    // is refilled in the same call, in list order.
    for (Json &task : content.cloudTasks) {
        if (task.value("status", 0) == kWaitingStatus && running < kMaxRunning) {
            task["status"] = kRunningStatus;
            ++running;
        }
        // All tasks are stamped, not only running ones. Otherwise a task that had waited or been
        // stopped for a minute would be credited with that minute once it ran.
        task["moved_at_ms"] = now.count();
    }
}

QString cloudLoginPath(const QString &panType)
{
    // Both the route and the link in getLoginUrl are built here, so they cannot drift apart.
    return QStringLiteral("/panlogin/") + panType.toLower();
}

QByteArray cloudLoginCallback(const QString &panType)
{
    // Only the Baidu address carries a token, after the #. Its %2B stands for a plus sign, so the
    // client has to percent-decode the value.
    return panType == u"Baidu" ? QByteArray("quelbar://baidu#access_token=demo.baidu%2Btoken&expires_in=2592000")
                               : QByteArray("quelbar://mobile139");
}

void registerCloudLoginPages(FakeDevice &device)
{
    for (const char *pan : {"Baidu", "Mobile139"}) {
        const QString panType = QString::fromLatin1(pan);
        device.server().route("GET", cloudLoginPath(panType), [panType](const HttpRequest &) {
            // The callback is offered twice, as a link and as a script that follows it at once, so
            // the page still works if the script does not run.
            const QByteArray back = cloudLoginCallback(panType);
            HttpResponse response{
                200, {}, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + panType.toUtf8()
                         + " login</title></head><body><p>Signed in to the demo " + panType.toUtf8()
                         + " drive.</p><p><a href=\"" + back + "\">Back to the client</a></p><script>location.href=\""
                         + back + "\";</script></body></html>"};
            return response.withHeader("Content-Type", "text/html; charset=utf-8");
        });
    }
}

} // namespace fixture

// Files, search, recycle bin, shares, USB drives and the device's temporary tasks.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/picture_thumbnails.h"
#include "testing/device/result_codes.h"
#include "testing/device/zip_archive.h"

#include <optional>

namespace fixture {

namespace {

// The body of the file that the call path names, a 404 when nothing has that
// path; nothing for a folder.
std::optional<HttpResponse> fileBody(const OwnedPath &owned, DeviceContent &content)
{
    // The root counts as a folder without a lookup, since it need not have an entry of its own.
    if (owned.path == u"/")
        return std::nullopt;
    const QString space = content.spaceOf(owned.owner, owned.path);
    const auto file = content.space(space).constFind(owned.path);
    if (file == content.space(space).cend())
        return HttpResponse::text(404, "no such file");
    if (file->isDir)
        return std::nullopt;
    return HttpResponse{200, {{"Content-Type", "application/octet-stream"}}, file->content};
}

// A folder's entries; file bodies and lengths are the download endpoint's.
HttpResponse listOrFile(const DeviceCall &call, DeviceContent &content)
{
    const OwnedPath owned = ownedPath(call, content);
    const auto &[owner, path] = owned;
    // A missing path ends here with a device error code, so the 404 of fileBody does not come from
    // a listing; that one serves the thumbnail call.
    if (path != u"/" && !content.space(content.spaceOf(owner, path)).contains(path))
        return HttpResponse::failure(codes::notFound);
    if (std::optional<HttpResponse> body = fileBody(owned, content))
        return *body;
    const QList<DeviceFile> children = content.children(owner, path);
    const qint64 page = queryInt(call, "page", 0);
    const qint64 size = queryInt(call, "size", 100);
    Json list = Json::array();
    // With 150 children and the default size of 100, page 1 gives the entries 100 to 149; a page
    // past the end gives an empty list, still as a success.
    for (qint64 i = page * size; i < qMin<qint64>(children.size(), (page + 1) * size); ++i)
        list.push_back(content.fileRecord(owner, children[i]));
    return HttpResponse::success(std::move(list));
}

// The entry at `path` and everything under it.
int entryCount(DeviceContent &content, const QString &space, const QString &path)
{
    int count = 0;
    // The slash keeps /a from counting /ab. A path that does not exist counts 0, and folders count
    // as well as files.
    for (auto it = content.space(space).constBegin(); it != content.space(space).constEnd(); ++it)
        count += it.key() == path || it.key().startsWith(path + u'/') ? 1 : 0;
    return count;
}

// A path inside a folder: "/" + name at the root.
QString childPath(const QString &folder, const QString &name)
{
    // Without the exception for the root the result would be //name, which does not match the key
    // /name.
    return (folder == u"/" ? QString() : folder) + u'/' + name;
}

// Copies or moves the paths of one owner's space into a folder of the
// caller's space as a device task; targets that exist need the user's answer.
HttpResponse transfer(const DeviceCall &call, DeviceContent &content, TempTasks &tasks, const QStringList &sources,
                      const QString &sourceOwner, const Json &body, bool keepSources)
{
    const QString target = bodyText(body, "dst_dir");
    const QString operation = bodyText(body, "duplication_op");
    const QString targetSpace = content.spaceOf(call.user->name, target);
    // Checked before a task exists, so a refused request leaves the spaces as they were. The
    // target has to exist, apart from the root.
    if ((!content.space(targetSpace).contains(target) && target != u"/") || sources.isEmpty())
        return HttpResponse::failure(codes::invalidParameter);
    int existing = 0;
    int fileCount = 0;
    for (const QString &source : sources) {
        // A folder cannot go into itself or below itself: with /a moved into /a/b, take would lift
        // the target out along with its source.
        if (source == target || target.startsWith(source + u'/'))
            return HttpResponse::failure(codes::invalidParameter);
        existing += content.space(targetSpace).contains(childPath(target, baseName(source))) ? 1 : 0;
        fileCount += entryCount(content, content.spaceOf(sourceOwner, source), source);
    }
    // Without a chosen operation nothing starts and the reply carries the number of clashes; a
    // request with duplication_op filled in gets past this point.
    if (existing > 0 && operation.isEmpty())
        return HttpResponse::failure(QStringLiteral("MSG_NEED_CONFIRM"), Json{{"duplication_num", existing}});
    // The task holds its own copies of the paths and names, so it does not depend on the request;
    // content is held by reference and has to outlive the task.
    const auto work = [&content, sources, sourceOwner, target, targetSpace, operation, keepSources] {
        for (const QString &source : sources) {
            QString name = baseName(source);
            // Looked up again rather than kept from the count above, because an earlier source of
            // the same batch may have put this name here.
            if (content.space(targetSpace).contains(childPath(target, name))) {
                // SKIP leaves source and target as they are. DUPLICATE stores film.mkv as
                // film(1).mkv beside the existing one. For another operation the existing entry is
                // taken out first, with what lies below it, so that no old files mix with the new
                // ones.
                if (operation == u"SKIP")
                    continue;
                if (operation == u"DUPLICATE")
                    name = baseName(source).section(u'.', 0, 0) + QStringLiteral("(1)")
                        + (source.contains(u'.') ? u'.' + source.section(u'.', -1) : QString());
                else
                    content.take(targetSpace, childPath(target, name));
            }
            const QString sourceSpace = content.spaceOf(sourceOwner, source);
            // take removes what it returns, so a copy puts the same entries back under their old
            // paths before the new ones go in.
            QList<DeviceFile> files = content.take(sourceSpace, source);
            if (keepSources) {
                for (const DeviceFile &file : files)
                    content.space(sourceSpace).insert(file.path, file);
            }
            for (DeviceFile file : files) {
                file.path = childPath(target, name) + file.path.mid(source.size());
                content.space(targetSpace).insert(file.path, file);
            }
        }
        // An empty text reports success; unzip returns a message instead to fail its task.
        return QString();
    };
    const QString type = keepSources ? QStringLiteral("COPY") : QStringLiteral("MOVE");
    return HttpResponse::success(Json{{"task_id", tasks.start(type, target, fileCount, work, sources).toStdString()}});
}

HttpResponse removeToBin(const DeviceCall &call, DeviceContent &content, TempTasks &tasks, const QStringList &paths)
{
    int fileCount = 0;
    for (const QString &path : paths)
        fileCount += entryCount(content, content.spaceOf(call.user->name, path), path);
    const auto work = [&content, paths, owner = call.user->name] {
        for (const QString &path : paths) {
            const QString space = content.spaceOf(owner, path);
            QList<DeviceFile> files = content.take(space, path);
            // Puts the deleted path itself first, as a folder sorts before what it holds: /a
            // before /a/b. recycleRecord and restore take the first file as the name and origin of
            // the whole entry.
            std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
            // A path that is already gone makes no bin entry, which keeps files non-empty for the
            // readers of files.first().
            if (!files.isEmpty())
                content.recycleBin.append({content.nextId(), space, files, QStringLiteral("2024-05-02 08:00:00")});
        }
        return QString();
    };
    // value(0) gives an empty text when no path was sent, where at(0) would fail.
    return HttpResponse::success(Json{{"task_id", tasks.start(QStringLiteral("RM"), paths.value(0), fileCount, work, paths)
                                                      .toStdString()}});
}

// Unpacks an archive of the caller's space into a folder as a device task;
// an archive that cannot be read fails the task.
HttpResponse unzip(const DeviceCall &call, DeviceContent &content, TempTasks &tasks)
{
    const Json body = call.request.jsonBody();
    const QString archive = bodyText(body, "path");
    const QString target = bodyText(body, "dst_dir");
    const QString space = content.spaceOf(call.user->name, archive);
    const QString unreadable = QStringLiteral("The archive cannot be extracted");
    // A missing archive still answers with a task id; the error shows up in the task, as it does
    // for an unreadable one.
    if (!content.space(space).contains(archive))
        return HttpResponse::success(
            Json{{"task_id", tasks.startFailed(QStringLiteral("UNZIP"), archive, unreadable).toStdString()}});
    const auto work = [&content, archive, target, space, unreadable] {
        // Searched again when the work runs, since the archive may have been moved or deleted
        // after the request; both a lost and an unreadable archive end in the same message.
        const auto file = content.space(space).constFind(archive);
        const std::optional<QList<ZipEntry>> entries =
            file == content.space(space).cend() ? std::nullopt : readZip(file->content);
        if (!entries)
            return unreadable;
        const QString targetSpace = content.spaceOf(space, target);
        if (!content.space(targetSpace).contains(target))
            content.addFolder(targetSpace, target);
        for (const ZipEntry &entry : *entries) {
            const QString path = childPath(target, entry.name);
            // Folders that the archive names only through their files.
            for (QString folder = parentFolder(path); folder != target && folder.startsWith(target);
                 folder = parentFolder(folder)) {
                // For a/b/c.txt unpacked into /t, the walk goes up through /t/a/b and /t/a and
                // stops at /t. Folders that exist are left alone.
                if (!content.space(targetSpace).contains(folder))
                    content.addFolder(targetSpace, folder);
            }
            // A name ending in a slash is a folder entry; the slash is cut because the stored
            // paths have none.
            if (entry.name.endsWith(u'/'))
                content.addFolder(targetSpace, path.chopped(1));
            else
                content.addFile(targetSpace, path, entry.content);
        }
        return QString();
    };
    // The task counts the archive as one file, since its entries are not known before it is read.
    return HttpResponse::success(Json{{"task_id", tasks.start(QStringLiteral("UNZIP"), archive, 1, work).toStdString()}});
}

Json recycleRecord(const DeviceContent &content, const DeviceContent::RecycledEntry &entry)
{
    // One row stands for the whole deleted tree and describes its first file, so the entry must
    // not be empty. The remaining days are a constant and do not count down.
    Json record = content.fileRecord(entry.owner, entry.files.first());
    record["recycle_id"] = entry.id;
    record["org_path"] = entry.files.first().path.toStdString();
    record["delete_time"] = entry.deleteTime.toStdString();
    record["left_days"] = 30;
    record["ftype"] = record["file_type"];
    return record;
}

void registerFsCalls(FakeDevice &device, DeviceContent &content)
{
    TempTasks &tasks = device.tempTasks();
    device.on("GET", QStringLiteral("fs"), QStringLiteral("file/*"), [&content](const DeviceCall &call) { return listOrFile(call, content); });
    device.on("GET", QStringLiteral("fs"), QStringLiteral("thumbnail/*"), [&content](const DeviceCall &call) {
        const OwnedPath owned = ownedPath(call, content);
        return thumbnailOf(call, content, owned.path,
                           fileBody(owned, content).value_or(HttpResponse::text(404, "not a file")));
    });
    device.on("GET", QStringLiteral("fs"), QStringLiteral("finfo/*"), [&content](const DeviceCall &call) {
        const auto [owner, path] = ownedPath(call, content);
        const QString space = content.spaceOf(owner, path);
        const auto file = content.space(space).constFind(path);
        if (file == content.space(space).cend())
            return HttpResponse::failure(codes::notFound);
        Json record = content.fileRecord(owner, *file);
        // The device adds up a folder's files for its details.
        if (file->isDir) {
            // Avoids // for a path that already ends in a slash, as the root does, and keeps /ab
            // out of the sum for /a.
            const QString below = path.endsWith(u'/') ? path : path + u'/';
            qint64 total = 0;
            for (const DeviceFile &inside : content.space(space)) {
                if (!inside.isDir && inside.path.startsWith(below))
                    total += inside.content.size();
            }
            record["file_size"] = total;
        }
        return HttpResponse::success(record);
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("fileListExist"), [&content](const DeviceCall &call) {
        Json info = Json::object();
        // Keyed by path, so a path sent twice gives one answer: 1 if it is there, 0 if not.
        // Missing paths are no error.
        for (const QString &path : textList(call.request.jsonBody()["fileL"]))
            info[path.toStdString()] = content.space(content.spaceOf(call.user->name, path)).contains(path) ? 1 : 0;
        return HttpResponse::success(Json{{"infoM", std::move(info)}});
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("rm"), [&content, &tasks](const DeviceCall &call) {
        return removeToBin(call, content, tasks, textList(call.request.jsonBody()["pathL"]));
    });
    for (const bool keepSources : {true, false}) {
        device.on("POST", QStringLiteral("fs"), keepSources ? QStringLiteral("cp") : QStringLiteral("mv"),
                  [&content, &tasks, keepSources](const DeviceCall &call) {
                      const Json body = call.request.jsonBody();
                      // The source may lie in another user's space, and without src_uname it is
                      // the caller's; the target is looked up for the caller in either case.
                      const QString owner = body.contains("src_uname") ? bodyText(body, "src_uname") : call.user->name;
                      return transfer(call, content, tasks, textList(body["pathL"]), owner, body, keepSources);
                  });
    }
    // The whole folder but the excluded entries, named by name or by path.
    device.on("POST", QStringLiteral("fs"), QStringLiteral("handleDirWithExclude"), [&content, &tasks](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        QStringList paths;
        const QStringList excluded = textList(body["excludeL"]);
        // Direct children are enough: each is deleted, copied or moved together with what lies
        // below it.
        for (const DeviceFile &file : content.children(call.user->name, bodyText(body, "dir"))) {
            if (!excluded.contains(file.path) && !excluded.contains(baseName(file.path)))
                paths.append(file.path);
        }
        const QString action = bodyText(body, "action");
        // Deleting accepts an empty selection and starts a task of 0 files, while transfer refuses
        // one.
        if (action == u"del")
            return removeToBin(call, content, tasks, paths);
        if (action != u"copy" && action != u"mv")
            return HttpResponse::failure(codes::invalidParameter);
        return transfer(call, content, tasks, paths, call.user->name, body, action == u"copy");
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("getFileListWithExclude"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QStringList excluded = textList(body["excludeL"]);
        qint64 count = 0;
        // Counts the direct children, with a folder as one, whatever it holds.
        for (const DeviceFile &file : content.children(call.user->name, bodyText(body, "dir")))
            count += excluded.contains(file.path) ? 0 : 1;
        return HttpResponse::success(Json{{"count", count}});
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("unzip"),
              [&content, &tasks](const DeviceCall &call) { return unzip(call, content, tasks); });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("mkdir"), [&content](const DeviceCall &call) {
        const QString path = bodyText(call.request.jsonBody(), "path");
        const QString space = content.spaceOf(call.user->name, path);
        if (content.space(space).contains(path))
            return HttpResponse::failure(QStringLiteral("MSG_ALREADY_EXIST"));
        // Parents are not created on the way: /a/b fails while /a is missing.
        if (parentFolder(path) != u"/" && !content.space(space).contains(parentFolder(path)))
            return HttpResponse::failure(codes::notFound);
        content.addFolder(space, path);
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("rename"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QString path = bodyText(body, "path");
        const QString name = bodyText(body, "new_name");
        const QString space = content.spaceOf(call.user->name, path);
        // A slash in the name would turn the rename into a move to another folder.
        if (name.isEmpty() || name.contains(u'/'))
            return HttpResponse::failure(codes::invalidParameter);
        if (!content.space(space).contains(path))
            return HttpResponse::failure(codes::notFound);
        const QString renamed = childPath(parentFolder(path), name);
        // Also catches a rename to the current name, and must come before take, as an insert on an
        // existing key would replace that entry.
        if (content.space(space).contains(renamed))
            return HttpResponse::failure(QStringLiteral("MSG_ALREADY_EXIST"));
        // take returns the entry with what lies below it, and each path gets its prefix swapped:
        // with /a renamed to /b, /a/x.txt becomes /b/x.txt.
        for (DeviceFile file : content.take(space, path)) {
            file.path = renamed + file.path.mid(path.size());
            content.space(space).insert(file.path, file);
        }
        return HttpResponse::success();
    });
}

void registerSearchAndBinCalls(FakeDevice &device, DeviceContent &content)
{
    // The index is the space as it is now: entries made, renamed or deleted
    // since are found as they are.
    device.on("GET", QStringLiteral("es"), QStringLiteral("file"), [&content](const DeviceCall &call) {
        const QString text = queryText(call, "q");
        const QString dir = queryText(call, "dir");
        const QString kind = queryText(call, "ftype");
        const QStringList extensions = queryText(call, "ext").split(u',', Qt::SkipEmptyParts);
        QList<Json> hits;
        for (const DeviceFile &file : content.space(call.user->name)) {
            // An empty search text finds nothing rather than everything. Matching looks at the
            // last part of the path, so a folder's name does not bring up its files.
            if (text.isEmpty() || !baseName(file.path).contains(text, Qt::CaseInsensitive)
                || content.isMotionPart(call.user->name, file.path))
                continue;
            // Limits hits to what lies below dir, at any depth; dir itself is left out. No dir and
            // the root both mean the whole space.
            if (!dir.isEmpty() && dir != u"/" && !file.path.startsWith(dir + u'/'))
                continue;
            Json record = content.fileRecord(call.user->name, file);
            // Folders are matched as DIR whatever their record says, so the kind filter can select
            // them.
            const QString recordKind = file.isDir ? QStringLiteral("DIR") : QString::fromStdString(record["file_type"]);
            if (!kind.isEmpty() && kind != u"ALL" && kind != recordKind)
                continue;
            if (!extensions.isEmpty() && !extensions.contains(QString::fromStdString(record["file_ext_name"]), Qt::CaseInsensitive))
                continue;
            hits.append(std::move(record));
        }
        // Out-of-range values are raised to page 0 and size 1, so mid gets a valid start and
        // length.
        const qint64 page = qMax<qint64>(queryInt(call, "page", 0), 0);
        const qint64 size = qMax<qint64>(queryInt(call, "size", 50), 1);
        Json reply = totalList(hits.mid(page * size, size));
        // Set again from the full hit list, because totalList got just one page.
        reply["total"] = hits.size();
        return HttpResponse::success(std::move(reply));
    });
    device.on("GET", QStringLiteral("recycle"), QStringLiteral("getAll"), [&content](const DeviceCall &call) {
        QList<Json> entries;
        // One record per deleted path, so a folder shows once however many files it held.
        for (const auto &entry : content.recycleBin)
            entries.append(recycleRecord(content, entry));
        return HttpResponse::success(pagedTotalList(call, entries));
    });
    device.on("POST", QStringLiteral("recycle"), QStringLiteral("restore"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QList<qint64> ids = intList(body["recycle_idL"]);
        const QString target = bodyText(body, "dst_dir");
        // Checked before the loop, so an unknown target leaves the bin untouched.
        if (target != u"/" && !content.space(call.user->name).contains(target))
            return HttpResponse::failure(codes::invalidParameter);
        // Runs backwards, because takeAt moves the later entries down by one; going forwards would
        // skip the entry after each restored one.
        for (qsizetype i = content.recycleBin.size() - 1; i >= 0; --i) {
            if (!ids.contains(content.recycleBin[i].id))
                continue;
            // The entry comes back inside the chosen folder under its own name.
            const auto entry = content.recycleBin.takeAt(i);
            const QString from = entry.files.first().path;
            const QString to = childPath(target, baseName(from));
            // The files return to the space they were deleted from. With /a/x restored into /b,
            // its file /a/x/y.txt becomes /b/x/y.txt; a file already at that path is replaced.
            for (DeviceFile file : entry.files) {
                file.path = to + file.path.mid(from.size());
                content.space(entry.owner).insert(file.path, file);
            }
        }
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("recycle"), QStringLiteral("rm"), [&content](const DeviceCall &call) {
        const QList<qint64> ids = intList(call.request.jsonBody()["recycle_idL"]);
        content.recycleBin.removeIf([&ids](const auto &entry) { return ids.contains(entry.id); });
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("recycle"), QStringLiteral("clearAll"), [&content](const DeviceCall &) {
        content.recycleBin.clear();
        return HttpResponse::success();
    });
}

void registerShareAndUsbCalls(FakeDevice &device, DeviceContent &content)
{
    device.on("POST", QStringLiteral("share"), QStringLiteral("addToShare"), [&content](const DeviceCall &call) {
        // A share is the pair of owner and path, so two users can share the same path without
        // clashing.
        const std::pair share{call.user->name, bodyText(call.request.jsonBody(), "path")};
        if (!content.space(share.first).contains(share.second))
            return HttpResponse::failure(codes::notFound);
        // Sharing twice is a success without a second entry.
        if (!content.shares.contains(share))
            content.shares.append(share);
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("share"), QStringLiteral("removeFromShare"), [&content](const DeviceCall &call) {
        content.shares.removeAll(std::pair{call.user->name, bodyText(call.request.jsonBody(), "path")});
        return HttpResponse::success();
    });
    // Every user's shares, named by the owner's nick name, a page at a time.
    device.on("GET", QStringLiteral("share"), QStringLiteral("getShareList"), [&content](const DeviceCall &call) {
        QList<Json> records;
        for (const auto &[owner, path] : content.shares) {
            QString nickName = owner;
            // The loop keeps the owner's user name unless that user has a nick name, so an owner
            // missing from the user list still gets a name.
            for (const DeviceUser &user : call.state.users())
                nickName = user.name == owner && !user.nickName.isEmpty() ? user.nickName : nickName;
            // value() yields a default entry for a path deleted since it was shared, so the list
            // still answers.
            records.append(Json{{"name", baseName(path).toStdString()},
                                {"absolute_path", path.toStdString()},
                                {"file_path", path.toStdString()},
                                {"uname", owner.toStdString()},
                                {"nick_name", nickName.toStdString()},
                                {"ftype", content.space(owner).value(path).isDir ? "DIR" : "FILE"}});
        }
        Json list = Json::array();
        for (Json &record : pageOf(call, records))
            list.push_back(std::move(record));
        return HttpResponse::success(std::move(list));
    });
    device.on("GET", QStringLiteral("usb"), QStringLiteral("getUSBInfo"), [&content](const DeviceCall &) {
        Json drives = Json::object();
        // Drives are keyed by drive.key. A partition named sda1 gets the mount point /mnt/usb/sda1
        // and the path /sda1.
        for (const UsbDrive &drive : content.usbDrives()) {
            Json parts = Json::array();
            for (const UsbPartition &part : drive.parts)
                parts.push_back(Json{{"mountpoint", "/mnt/usb/" + part.name.toStdString()},
                                     {"absolute_path", "/" + part.name.toStdString()},
                                     {"label", part.label.toStdString()}});
            drives[drive.key.toStdString()] = Json{{"deviceInfo", {{"model", drive.model.toStdString()}}},
                                                   {"part", std::move(parts)}};
        }
        return HttpResponse::success(Json{{"usbInfo", std::move(drives)}});
    });
}

// The task parameter of these calls is the task_id that copying, moving, deleting and unzipping
// return.
void registerTempTaskCalls(FakeDevice &device, TempTasks &tasks)
{
    device.on("GET", QStringLiteral("task"), QStringLiteral("getTempTaskDetail"), [&tasks](const DeviceCall &call) {
        const std::optional<Json> task = tasks.detail(queryText(call, "task"));
        if (!task)
            return HttpResponse::failure(codes::notFound);
        return HttpResponse::success(*task);
    });
    device.on("GET", QStringLiteral("task"), QStringLiteral("getOperationTaskList"), [&tasks](const DeviceCall &) {
        Json list = Json::array();
        for (const Json &task : tasks.running())
            list.push_back(task);
        return HttpResponse::success(std::move(list));
    });
    device.on("GET", QStringLiteral("task"), QStringLiteral("cancelTempTask"), [&tasks](const DeviceCall &call) {
        if (!tasks.cancel(queryText(call, "task")))
            return HttpResponse::failure(codes::notFound);
        return HttpResponse::success();
    });
}

} // namespace

// Each group takes references out of the device and stores them in its handlers, so the content
// and the tasks must stay in place for as long as the device can be called.
void registerFileCalls(FakeDevice &device)
{
    registerFsCalls(device, device.content());
    registerSearchAndBinCalls(device, device.content());
    registerShareAndUsbCalls(device, device.content());
    registerTempTaskCalls(device, device.tempTasks());
}

} // namespace fixture

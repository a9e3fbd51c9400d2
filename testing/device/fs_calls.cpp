// Files, search, recycle bin, shares, USB drives and device tasks.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"

#include <optional>

namespace fixture {

namespace {

// The body of the file that the call path names, a 404 when nothing has that
// path; nothing for a folder.
std::optional<HttpResponse> fileBody(const OwnedPath &owned, DeviceContent &content)
{
    if (owned.path == u"/")
        return std::nullopt;
    const auto file = content.space(owned.owner).constFind(owned.path);
    if (file == content.space(owned.owner).cend())
        return HttpResponse::text(404, "no such file");
    if (file->isDir)
        return std::nullopt;
    return HttpResponse{200, {{"Content-Type", "application/octet-stream"}}, file->content};
}

// A folder's entries; file bodies and lengths are the download endpoint's.
HttpResponse listOrFile(const DeviceCall &call, DeviceContent &content)
{
    const OwnedPath owned = ownedPath(call, content);
    if (std::optional<HttpResponse> body = fileBody(owned, content))
        return *body;
    const auto &[owner, path] = owned;
    const QList<DeviceFile> children = content.children(owner, path);
    const qint64 page = queryInt(call, "page", 0);
    const qint64 size = queryInt(call, "size", 100);
    Json list = Json::array();
    for (qint64 i = page * size; i < qMin<qint64>(children.size(), (page + 1) * size); ++i)
        list.push_back(content.fileRecord(owner, children[i]));
    return HttpResponse::success(std::move(list));
}

// Copies or moves the paths of one space into a folder of the caller's space;
// targets that exist need the user's answer.
HttpResponse transfer(const DeviceCall &call, DeviceContent &content, bool keepSources)
{
    const Json body = call.request.jsonBody();
    const QString sourceOwner = body.contains("src_uname") ? bodyText(body, "src_uname") : call.user->name;
    const QString target = bodyText(body, "dst_dir");
    const QString operation = bodyText(body, "duplication_op");
    const QString targetOwner = call.user->name;
    if (!content.space(targetOwner).contains(target) && target != u"/")
        return HttpResponse::failure(codes::invalidParameter);
    const QStringList sources = textList(body["pathL"]);
    int existing = 0;
    for (const QString &source : sources)
        existing += content.space(targetOwner).contains(target + u'/' + baseName(source)) ? 1 : 0;
    if (existing > 0 && operation.isEmpty())
        return HttpResponse::failure(QStringLiteral("MSG_NEED_CONFIRM"), Json{{"duplication_num", existing}});
    for (const QString &source : sources) {
        QString name = baseName(source);
        if (content.space(targetOwner).contains(target + u'/' + name)) {
            if (operation == u"SKIP")
                continue;
            if (operation == u"DUPLICATE")
                name += QStringLiteral("(1)");
            else
                content.take(targetOwner, target + u'/' + name);
        }
        const QList<DeviceFile> files = keepSources ? content.space(sourceOwner).values()
                                                    : content.take(sourceOwner, source);
        for (DeviceFile file : files) {
            if (file.path != source && !file.path.startsWith(source + u'/'))
                continue;
            file.path = (target == u"/" ? QString() : target) + u'/' + name + file.path.mid(source.size());
            content.space(targetOwner).insert(file.path, file);
        }
    }
    return HttpResponse::success(Json{{"task_id", content.finishedTask(keepSources ? QStringLiteral("COPY")
                                                                                     : QStringLiteral("MOVE"))
                                                      .toStdString()}});
}

HttpResponse removeToBin(const DeviceCall &call, DeviceContent &content, const QStringList &paths)
{
    for (const QString &path : paths) {
        QList<DeviceFile> files = content.take(call.user->name, path);
        std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
        if (!files.isEmpty())
            content.recycleBin.append({content.nextId(), call.user->name, files, QStringLiteral("2024-05-02 08:00:00")});
    }
    return HttpResponse::success(Json{{"task_id", content.finishedTask(QStringLiteral("DELETE")).toStdString()}});
}

Json recycleRecord(const DeviceContent &content, const DeviceContent::RecycledEntry &entry)
{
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
    device.on("GET", QStringLiteral("fs"), QStringLiteral("file/*"), [&content](const DeviceCall &call) { return listOrFile(call, content); });
    // No reduced copies are kept: a picture stands for its own thumbnail.
    device.on("GET", QStringLiteral("fs"), QStringLiteral("thumbnail/*"), [&content](const DeviceCall &call) {
        return fileBody(ownedPath(call, content), content).value_or(HttpResponse::text(404, "not a file"));
    });
    device.on("GET", QStringLiteral("fs"), QStringLiteral("finfo/*"), [&content](const DeviceCall &call) {
        const auto [owner, path] = ownedPath(call, content);
        const auto file = content.space(owner).constFind(path);
        if (file == content.space(owner).cend())
            return HttpResponse::failure(codes::notFound);
        return HttpResponse::success(content.fileRecord(owner, *file));
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("fileListExist"), [&content](const DeviceCall &call) {
        Json info = Json::object();
        for (const QString &path : textList(call.request.jsonBody()["fileL"]))
            info[path.toStdString()] = content.space(call.user->name).contains(path) ? 1 : 0;
        return HttpResponse::success(Json{{"infoM", std::move(info)}});
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("rm"), [&content](const DeviceCall &call) {
        return removeToBin(call, content, textList(call.request.jsonBody()["pathL"]));
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("cp"), [&content](const DeviceCall &call) { return transfer(call, content, true); });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("mv"), [&content](const DeviceCall &call) { return transfer(call, content, false); });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("handleDirWithExclude"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        QStringList paths;
        const QStringList excluded = textList(body["excludeL"]);
        for (const DeviceFile &file : content.children(call.user->name, bodyText(body, "dir"))) {
            if (!excluded.contains(file.path))
                paths.append(file.path);
        }
        if (bodyText(body, "action") == u"del")
            return removeToBin(call, content, paths);
        return HttpResponse::success(Json{{"task_id", content.finishedTask(bodyText(body, "action")).toStdString()}});
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("getFileListWithExclude"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QStringList excluded = textList(body["excludeL"]);
        qint64 count = 0;
        for (const DeviceFile &file : content.children(call.user->name, bodyText(body, "dir")))
            count += excluded.contains(file.path) ? 0 : 1;
        return HttpResponse::success(Json{{"count", count}});
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("unzip"), [&content](const DeviceCall &call) {
        const QString archive = bodyText(call.request.jsonBody(), "path");
        return HttpResponse::success(
            Json{{"task_id", content.finishedTask(QStringLiteral("UNZIP"), archive).toStdString()}});
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("mkdir"), [&content](const DeviceCall &call) {
        const QString path = bodyText(call.request.jsonBody(), "path");
        if (content.space(call.user->name).contains(path))
            return HttpResponse::failure(QStringLiteral("MSG_ALREADY_EXIST"));
        content.addFolder(call.user->name, path);
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("fs"), QStringLiteral("rename"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QString path = bodyText(body, "path");
        const QString renamed = parentFolder(path).chopped(parentFolder(path) == u"/" ? 1 : 0) + u'/'
            + bodyText(body, "new_name");
        for (DeviceFile file : content.take(call.user->name, path)) {
            file.path = renamed + file.path.mid(path.size());
            content.space(call.user->name).insert(file.path, file);
        }
        return HttpResponse::success();
    });
}

void registerSearchAndBinCalls(FakeDevice &device, DeviceContent &content)
{
    device.on("GET", QStringLiteral("es"), QStringLiteral("file"), [&content](const DeviceCall &call) {
        const QString text = queryText(call, "q");
        QList<Json> hits;
        for (const DeviceFile &file : content.space(call.user->name)) {
            if (!text.isEmpty() && baseName(file.path).contains(text, Qt::CaseInsensitive))
                hits.append(content.fileRecord(call.user->name, file));
        }
        return HttpResponse::success(totalList(hits));
    });
    device.on("GET", QStringLiteral("recycle"), QStringLiteral("getAll"), [&content](const DeviceCall &) {
        QList<Json> entries;
        for (const auto &entry : content.recycleBin)
            entries.append(recycleRecord(content, entry));
        return HttpResponse::success(totalList(entries));
    });
    device.on("POST", QStringLiteral("recycle"), QStringLiteral("restore"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QList<qint64> ids = intList(body["recycle_idL"]);
        for (qsizetype i = content.recycleBin.size() - 1; i >= 0; --i) {
            if (!ids.contains(content.recycleBin[i].id))
                continue;
            const auto entry = content.recycleBin.takeAt(i);
            for (const DeviceFile &file : entry.files)
                content.space(entry.owner).insert(file.path, file);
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

void registerShareUsbAndTaskCalls(FakeDevice &device, DeviceContent &content)
{
    device.on("POST", QStringLiteral("share"), QStringLiteral("addToShare"), [&content](const DeviceCall &call) {
        content.shares.append({call.user->name, bodyText(call.request.jsonBody(), "path")});
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("share"), QStringLiteral("removeFromShare"), [&content](const DeviceCall &call) {
        content.shares.removeAll(std::pair{call.user->name, bodyText(call.request.jsonBody(), "path")});
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("share"), QStringLiteral("getShareList"), [&content](const DeviceCall &call) {
        Json list = Json::array();
        for (const auto &[owner, path] : content.shares) {
            Json record{{"name", baseName(path).toStdString()},
                        {"absolute_path", path.toStdString()},
                        {"file_path", parentFolder(path).toStdString()},
                        {"uname", owner.toStdString()},
                        {"nick_name", owner.toStdString()},
                        {"ftype", content.space(owner).value(path).isDir ? "DIR" : "FILE"}};
            list.push_back(std::move(record));
        }
        (void)call;
        return HttpResponse::success(std::move(list));
    });
    device.on("GET", QStringLiteral("usb"), QStringLiteral("getUSBInfo"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(R"({"usbInfo": {"sdb": {"deviceInfo": {"model": "Fake USB Disk"},
            "part": [{"mountpoint": "/mnt/usb/sdb1", "absolute_path": "/USB/sdb1", "label": "FAKEUSB"}]}}})"));
    });
    device.on("GET", QStringLiteral("task"), QStringLiteral("getTempTaskDetail"), [&content](const DeviceCall &call) {
        const auto task = content.tempTasks.constFind(queryText(call, "task"));
        if (task == content.tempTasks.cend())
            return HttpResponse::failure(codes::notFound);
        return HttpResponse::success(*task);
    });
    device.on("GET", QStringLiteral("task"), QStringLiteral("getOperationTaskList"), [&content](const DeviceCall &) {
        Json list = Json::array();
        for (const Json &task : content.tempTasks) {
            if (task.value("action", "") != "Finished")
                list.push_back(task);
        }
        return HttpResponse::success(std::move(list));
    });
    device.on("GET", QStringLiteral("task"), QStringLiteral("cancelTempTask"), [&content](const DeviceCall &call) {
        if (!content.tempTasks.remove(queryText(call, "task")))
            return HttpResponse::failure(codes::notFound);
        return HttpResponse::success();
    });
}

} // namespace

void registerFileCalls(FakeDevice &device)
{
    registerFsCalls(device, device.content());
    registerSearchAndBinCalls(device, device.content());
    registerShareUsbAndTaskCalls(device, device.content());
}

} // namespace fixture

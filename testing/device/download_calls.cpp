// The device's downloaders: aria2 tasks and the captured m3u8 streams.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

Json aria2Task(const QString &gid, const std::string &uri)
{
    return Json{{"gid", gid.toStdString()},
                {"status", "active"},
                {"dir", "/Downloads"},
                {"totalLength", "1048576"},
                {"completedLength", "0"},
                {"downloadSpeed", "2048"},
                {"files", Json::array({Json{{"path", "/Downloads/" + uri.substr(uri.rfind('/') + 1)}}})}};
}

Json aria2Counters(const QList<Json> &tasks)
{
    int active = 0, waiting = 0, stopped = 0;
    for (const Json &task : tasks) {
        const std::string status = task.value("status", "");
        active += status == "active" ? 1 : 0;
        waiting += status == "waiting" || status == "paused" ? 1 : 0;
        stopped += status == "complete" || status == "error" || status == "removed" ? 1 : 0;
    }
    return Json{{"numActive", active}, {"numWaiting", waiting}, {"numStoppedTotal", stopped}};
}

// Changes the status of the task named by "gid" (or of every task when there is none).
HttpResponse setAria2Status(const DeviceCall &call, DeviceContent &content, const char *status)
{
    const std::string gid = queryText(call, "gid").toStdString();
    bool found = gid.empty();
    for (Json &task : content.aria2Tasks) {
        if (gid.empty() || task.value("gid", "") == gid) {
            task["status"] = status;
            found = true;
        }
    }
    return found ? HttpResponse::success() : HttpResponse::failure(codes::notFound);
}

HttpResponse m3u8(const HttpRequest &request, FakeDevice &device)
{
    if (!device.state().sessionUser(request.queryValue(QStringLiteral("sid")).value_or(QString())))
        return HttpResponse::text(403, "forbidden");
    DeviceContent &content = device.content();
    const Json body = request.jsonBody();
    const std::string action = body.value("action", "");
    if (action == "all") {
        Json results = Json::array();
        for (const Json &stream : content.m3u8Streams)
            results.push_back(stream);
        return HttpResponse::json(Json{{"status", "success"}, {"results", std::move(results)}});
    }
    if (action == "clear") {
        const std::string status = body.value("status", "");
        content.m3u8Streams.removeIf([&status](const Json &stream) { return stream.value("status", "") == status; });
        return HttpResponse::json(Json{{"status", "success"}});
    }
    for (qsizetype i = 0; i < content.m3u8Streams.size(); ++i) {
        Json &stream = content.m3u8Streams[i];
        if (stream.value("source", "") != body.value("source", "") || stream.value("dest", "") != body.value("dest", ""))
            continue;
        if (action == "close")
            content.m3u8Streams.removeAt(i);
        else
            stream["status"] = action;
        return HttpResponse::json(Json{{"status", "success"}});
    }
    return HttpResponse::json(Json{{"status", "fail"}});
}

} // namespace

void registerDownloadCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("getList"), [&content](const DeviceCall &) {
        Json list = Json::array();
        for (const Json &task : content.aria2Tasks)
            list.push_back(task);
        return HttpResponse::success(
            Json{{"list", list}, {"total", content.aria2Tasks.size()}, {"result", aria2Counters(content.aria2Tasks)}});
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("pauseAll"),
              [&content](const DeviceCall &call) { return setAria2Status(call, content, "paused"); });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("unpauseAll"),
              [&content](const DeviceCall &call) { return setAria2Status(call, content, "active"); });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("pause"),
              [&content](const DeviceCall &call) { return setAria2Status(call, content, "paused"); });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("unpause"),
              [&content](const DeviceCall &call) { return setAria2Status(call, content, "active"); });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("remove"),
              [&content](const DeviceCall &call) { return setAria2Status(call, content, "removed"); });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("removeDownloadResult"), [&content](const DeviceCall &call) {
        const std::string gid = queryText(call, "gid").toStdString();
        content.aria2Tasks.removeIf([&gid](const Json &task) { return task.value("gid", "") == gid; });
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("purgeDownloadResult"), [&content](const DeviceCall &) {
        content.aria2Tasks.removeIf([](const Json &task) {
            const std::string status = task.value("status", "");
            return status == "complete" || status == "error" || status == "removed";
        });
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("aria2"), QStringLiteral("retryDownloadTask"), [&content](const DeviceCall &call) {
        const std::string gid = bodyText(call.request.jsonBody(), "gid").toStdString();
        for (Json &task : content.aria2Tasks) {
            if (task.value("gid", "") == gid)
                task["status"] = "active";
        }
        return HttpResponse::success(Json{{"task_id", gid}});
    });
    device.on("POST", QStringLiteral("aria2"), QStringLiteral("createTasks"), [&content](const DeviceCall &call) {
        Json results = Json::array();
        for (const QString &uri : textList(call.request.jsonBody()["uris"])) {
            if (!uri.startsWith(u"http")) {
                results.push_back(Json{{"id", ""}, {"error", {{"code", 1}, {"message", "unsupported link"}}}});
                continue;
            }
            const QString gid = QStringLiteral("%1").arg(content.nextId(), 16, 16, QLatin1Char('0'));
            content.aria2Tasks.append(aria2Task(gid, uri.toStdString()));
            results.push_back(Json{{"id", gid.toStdString()}});
        }
        return HttpResponse::success(std::move(results));
    });
    device.on("POST", QStringLiteral("aria2"), QStringLiteral("createPikPakTasks"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const std::string link = body.value("dlink", std::string("torrent"));
        for (const Json &task : content.aria2Tasks) {
            if (task.value("source", "") == link && !body.value("force", false))
                return HttpResponse::envelope(true, QStringLiteral("task already created"));
        }
        Json task = aria2Task(QStringLiteral("%1").arg(content.nextId(), 16, 16, QLatin1Char('0')), "/pikpak.bin");
        task["source"] = link;
        content.aria2Tasks.append(std::move(task));
        return HttpResponse::success();
    });
    device.server().route("POST", QStringLiteral("/hlsvod/merge"),
                          [&device](const HttpRequest &request) { return m3u8(request, device); });
}

} // namespace fixture

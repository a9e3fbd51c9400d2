// The device's downloaders: aria2 tasks and the captured m3u8 streams.
#include "testing/device/aria2_tasks.h"
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"
#include "testing/device/tutorial_video.h"

#include <QUrl>
#include <QUrlQuery>

namespace fixture {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Creating, listing and changing tasks all read this one clock, because progress follows from the
// time that passes between those readings.
std::chrono::milliseconds deviceNow(FakeDevice &device)
{
    return device.server().clock().now();
}

QString newGid(DeviceContent &content)
{
    // Sixteen hexadecimal digits padded with zeros: id 101 becomes "0000000000000065". The counter
    // is shared with the device's other ids, so gids need not be consecutive.
    return QStringLiteral("%1").arg(content.nextId(), 16, 16, QLatin1Char('0'));
}

QString downloadDir(const DeviceCall &call)
{
    // A call without a user falls back to the owner's folder.
    return QStringLiteral("/data/%1/下载").arg(call.user ? call.user->name : QStringLiteral("U1000"));
}

Json aria2Counters(const QList<Json> &tasks)
{
    int active = 0, waiting = 0, stopped = 0;
    for (const Json &task : tasks) {
        const std::string status = task.value("status", "");
        active += status == "active" ? 1 : 0;
        // Paused tasks count as waiting. A status outside the six named here is in none of the
        // counters.
        waiting += status == "waiting" || status == "paused" ? 1 : 0;
        stopped += status == "complete" || status == "error" || status == "removed" ? 1 : 0;
    }
    return Json{{"numActive", active}, {"numWaiting", waiting}, {"numStoppedTotal", stopped}};
}

// Moves the task named by "gid" (or every task that may move when there is
// none) from one of `from` to `to`.
HttpResponse setAria2Status(const DeviceCall &call, FakeDevice &device, std::initializer_list<const char *> from,
                            const char *to)
{
    const std::string gid = queryText(call, "gid").toStdString();
    // Without a gid the call succeeds even when there are no tasks at all.
    bool found = gid.empty();
    for (Json &task : device.content().aria2Tasks) {
        if (!gid.empty() && task.value("gid", "") != gid)
            continue;
        // Set before the status is looked at, so pausing a paused task succeeds and changes
        // nothing; only an unknown gid fails.
        found = true;
        const std::string status = task.value("status", "");
        if (std::find(from.begin(), from.end(), status) != from.end())
            setAria2TaskStatus(task, to, deviceNow(device));
    }
    return found ? HttpResponse::success() : HttpResponse::failure(codes::notFound);
}

// The text of the bencoded string that follows `key` in `data`, if any.
QString bencodedText(const QByteArray &data, const QByteArray &key, qsizetype from = 0)
{
    // In "4:name9:movie.mkv" the key "4:name" is followed by the length 9, a colon and nine bytes
    // of text.
    const qsizetype at = data.indexOf(key, from);
    if (at < 0)
        return {};
    const qsizetype lengthStart = at + key.size();
    const qsizetype colon = data.indexOf(':', lengthStart);
    bool ok = false;
    const qsizetype length = colon < 0 ? -1 : data.mid(lengthStart, colon - lengthStart).toLongLong(&ok);
    // A length running past the data is refused here, since mid would quietly return a shortened
    // text.
    if (!ok || length < 0 || colon + 1 + length > data.size())
        return {};
    return QString::fromUtf8(data.mid(colon + 1, length));
}

// Describes a magnet link as well, so both kinds of source go through the same task creation.
struct TorrentSummary
{
    QString name;
    bool singleFile = false;
};

// What the device reads of a torrent: its name (a made-up one when it has
// none it can read) and whether it holds one file; nothing for what is not
// a bencoded dictionary.
std::optional<TorrentSummary> readTorrent(const std::string &base64)
{
    // Strict decoding gives no result for invalid characters instead of skipping them. The "d"
    // tested next is what opens a bencoded dictionary.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.startsWith('d'))
        return std::nullopt;
    const QByteArray &bytes = decoded.decoded;
    const qsizetype info = bytes.indexOf("4:info");
    // Searching from the info key on passes over a "4:name" that stands earlier in the torrent.
    const QString name = info < 0 ? QString() : bencodedText(bytes, "4:name", info);
    // The made-up name comes from the bytes, so the same torrent gets the same name again and is
    // still recognised as a duplicate.
    if (name.isEmpty())
        return TorrentSummary{QStringLiteral("torrent-%1").arg(qHash(bytes) % 100000), false};
    // In a torrent's info dictionary a "files" list means several files; a single-file torrent has
    // none.
    return TorrentSummary{name, !bytes.contains("5:files")};
}

QString magnetName(const QString &link)
{
    // "magnet:?dn=Film%20One" gives "Film One"; a link without a name gets one made from its hash.
    const QString name = QUrlQuery(QUrl(link).query()).queryItemValue(QStringLiteral("dn"), QUrl::FullyDecoded);
    return name.isEmpty() ? QStringLiteral("magnet-%1").arg(qHash(link) % 100000) : name;
}

HttpResponse createPikPakTask(const DeviceCall &call, FakeDevice &device)
{
    DeviceContent &content = device.content();
    const Json body = call.request.jsonBody();
    const bool byTorrent = body.contains("torrents_base64");
    std::optional<TorrentSummary> torrent;
    if (byTorrent) {
        torrent = readTorrent(body.value("torrents_base64", std::string()));
        if (!torrent)
            return HttpResponse::failure(codes::invalidParameter);
    } else {
        const QString link = bodyText(body, "dlink");
        if (!link.startsWith(u"magnet:"))
            return HttpResponse::failure(codes::invalidParameter);
        torrent = TorrentSummary{magnetName(link), false};
    }
    // A torrent is known by its name and a magnet by its whole link, so two different torrents of
    // one name count as the same source.
    const QString source = byTorrent ? torrent->name : bodyText(body, "dlink");
    for (const Json &task : content.aria2Tasks) {
        // The status plays no part: a completed or removed task blocks a new one for as long as
        // its record is listed, unless the body sets "force".
        if (task.value("source", "") == source.toStdString() && !body.value("force", false))
            return HttpResponse::envelope(true, QStringLiteral("task already created"));
    }
    Aria2Seed seed;
    seed.gid = newGid(content);
    seed.dir = downloadDir(call);
    seed.torrentName = torrent->name;
    seed.torrentMode = torrent->singleFile ? QStringLiteral("single") : QStringLiteral("multi");
    // A single file "film.mp4" lies directly in the download folder. Otherwise a name "Film" gives
    // "Film/Film.mkv" under it, which is also the case for each magnet link.
    seed.files = {torrent->singleFile ? seed.dir + u'/' + torrent->name
                                      : seed.dir + u'/' + torrent->name + u'/' + torrent->name + QStringLiteral(".mkv")};
    // At 4 MiB a second, 64 MiB take 16 seconds of active time on the device's clock.
    seed.totalLength = 64 * kMiB;
    seed.speed = 4 * kMiB;
    seed.source = source;
    content.aria2Tasks.append(aria2TaskRecord(seed, deviceNow(device)));
    return HttpResponse::success();
}

HttpResponse createTasks(const DeviceCall &call, FakeDevice &device)
{
    DeviceContent &content = device.content();
    Json results = Json::array();
    // Each text in "uris" gets one result, in the same order. A refused link yields an empty id
    // with an error, and the links after it still go ahead.
    for (const QString &uri : textList(call.request.jsonBody()["uris"])) {
        const QUrl url(uri);
        const QString fileName = url.fileName();
        const bool known = QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp")}.contains(url.scheme());
        if (!known || url.host().isEmpty() || fileName.isEmpty()) {
            results.push_back(Json{{"id", ""}, {"error", {{"code", 1}, {"message", "unsupported link"}}}});
            continue;
        }
        Aria2Seed seed;
        seed.gid = newGid(content);
        seed.dir = downloadDir(call);
        seed.files = {seed.dir + u'/' + fileName};
        seed.totalLength = 8 * kMiB;
        seed.speed = kMiB;
        seed.source = uri;
        // The source is not compared with existing tasks here, so sending a link twice makes two
        // tasks.
        content.aria2Tasks.append(aria2TaskRecord(seed, deviceNow(device)));
        results.push_back(Json{{"id", seed.gid.toStdString()}});
    }
    return HttpResponse::success(std::move(results));
}

HttpResponse m3u8(const HttpRequest &request, FakeDevice &device)
{
    // This handler sits on a plain server route and receives the bare request without a
    // DeviceCall, so it looks up the session itself. Its replies also have their own form, with a
    // "status" text.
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
        // A stream without a status reads as "", so clearing with no status named removes just
        // those streams.
        content.m3u8Streams.removeIf([&status](const Json &stream) { return stream.value("status", "") == status; });
        return HttpResponse::json(Json{{"status", "success"}});
    }
    for (qsizetype i = 0; i < content.m3u8Streams.size(); ++i) {
        Json &stream = content.m3u8Streams[i];
        // The remaining actions address one stream by source and destination together; the first
        // match is used.
        if (stream.value("source", "") != body.value("source", "") || stream.value("dest", "") != body.value("dest", ""))
            continue;
        // Removing the element ends the reference to it and shifts the indexes, which is harmless
        // only because the function returns right after. An action other than "close" becomes the
        // stream's status word for word.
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
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("getList"), [&device](const DeviceCall &) {
        QList<Json> &tasks = device.content().aria2Tasks;
        Json list = Json::array();
        // Listing is also what moves the stored tasks on. It has to finish before aria2Counters
        // runs, so that a task completing in this call is counted as stopped and not as active.
        for (Json &task : tasks)
            list.push_back(advanceAria2Task(task, deviceNow(device)));
        return HttpResponse::success(Json{{"list", list}, {"total", tasks.size()}, {"result", aria2Counters(tasks)}});
    });
    // The "All" calls and the single ones run the same code. The gid alone decides the reach, so
    // "pause" without one acts on every task that may be paused.
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("pauseAll"), [&device](const DeviceCall &call) {
        return setAria2Status(call, device, {"active", "waiting"}, "paused");
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("unpauseAll"), [&device](const DeviceCall &call) {
        // A resumed task becomes active at once, even if it was waiting when it was paused.
        return setAria2Status(call, device, {"paused"}, "active");
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("pause"), [&device](const DeviceCall &call) {
        return setAria2Status(call, device, {"active", "waiting"}, "paused");
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("unpause"), [&device](const DeviceCall &call) {
        return setAria2Status(call, device, {"paused"}, "active");
    });
    // The record stays in the list with the status "removed" until one of the two calls below
    // drops it.
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("remove"), [&device](const DeviceCall &call) {
        return setAria2Status(call, device, {"active", "waiting", "paused"}, "removed");
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("removeDownloadResult"), [&content](const DeviceCall &call) {
        const std::string gid = queryText(call, "gid").toStdString();
        // The task is dropped whatever its status, and an unknown gid still counts as success.
        content.aria2Tasks.removeIf([&gid](const Json &task) { return task.value("gid", "") == gid; });
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("aria2"), QStringLiteral("purgeDownloadResult"), [&content](const DeviceCall &) {
        content.aria2Tasks.removeIf([](const Json &task) {
            const std::string status = task.value("status", "");
            // These are the statuses that aria2Counters counts as stopped; keep the two lists in
            // step, or the stopped count would not return to zero after a purge.
            return status == "complete" || status == "error" || status == "removed";
        });
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("aria2"), QStringLiteral("retryDownloadTask"), [&device](const DeviceCall &call) {
        const std::string gid = bodyText(call.request.jsonBody(), "gid").toStdString();
        for (Json &task : device.content().aria2Tasks) {
            if (task.value("gid", "") == gid) {
                // The reset comes first because the status change keeps what the record says was
                // downloaded. Lengths are texts in aria2's form, hence "0" and not a number.
                task["completedLength"] = "0";
                setAria2TaskStatus(task, "active", deviceNow(device));
            }
        }
        // The gid is echoed even when no task matched it.
        return HttpResponse::success(Json{{"task_id", gid}});
    });
    device.on("POST", QStringLiteral("aria2"), QStringLiteral("createTasks"),
              [&device](const DeviceCall &call) { return createTasks(call, device); });
    device.on("POST", QStringLiteral("aria2"), QStringLiteral("createPikPakTasks"),
              [&device](const DeviceCall &call) { return createPikPakTask(call, device); });
    device.server().route("POST", QStringLiteral("/hlsvod/merge"),
                          [&device](const HttpRequest &request) { return m3u8(request, device); });
    registerTutorialVideo(device);
}

} // namespace fixture

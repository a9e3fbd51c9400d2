// The photo album, media playback and the strategy (feature switches).
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/exif_date.h"
#include "testing/device/media_stream.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

// The text compressed against the one before it: "n|rest" when they share a beginning.
QString compressed(const QString &text, const QString &previous)
{
    qsizetype shared = 0;
    while (shared < text.size() && shared < previous.size() && text[shared] == previous[shared])
        ++shared;
    return shared == 0 ? text : QString::number(shared) + u'|' + text.mid(shared);
}

// The album of a user's space: its pictures and videos newest first, each
// picture at the time its Exif block gives. The motion part of a live photo
// (the picture's path with ".livp.mov" appended) is no entry of its own.
// `model` "ALL" or the name of the phone whose backup folder is listed.
Json album(DeviceContent &content, const QString &owner, const QString &ftype, const QString &model, qint64 size)
{
    const QString &motion = DeviceContent::motionSuffix;
    QString folder;
    bool known = model == u"ALL";
    for (const Json &terminal : content.terminals) {
        if (!known && QString::fromStdString(terminal.value("file_name", "")) == model) {
            folder = QString::fromStdString(terminal.value("absolute_path", "")) + u'/';
            known = true;
        }
    }
    struct Entry
    {
        QString path, time, type;
        bool livp;
    };
    const QMap<QString, DeviceFile> &files = content.space(owner);
    QList<Entry> entries;
    for (const DeviceFile &file : known ? files : QMap<QString, DeviceFile>()) {
        const Json record = content.fileRecord(owner, file);
        const QString type = QString::fromStdString(record.value("file_type", ""));
        if ((type != u"PIC" && type != u"VIDEO") || (ftype != u"ALL" && ftype != type) || file.path.endsWith(motion)
            || !file.path.startsWith(folder))
            continue;
        const QString taken = type == u"PIC" ? exifDate(file.content) : QString();
        entries.append({file.path, taken.isEmpty() ? file.modifyTime : taken, type, files.contains(file.path + motion)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.time > b.time; });
    if (size >= 0 && entries.size() > size)
        entries.resize(size);
    Json paths = Json::array(), times = Json::array(), types = Json::array(), livps = Json::array(),
         durations = Json::array();
    QString previousPath, previousTime;
    for (const Entry &entry : entries) {
        paths.push_back(compressed(entry.path, previousPath).toStdString());
        times.push_back(compressed(entry.time, previousTime).toStdString());
        types.push_back(entry.type.toStdString());
        livps.push_back(entry.livp);
        durations.push_back(entry.type == u"VIDEO" ? 61 : 0);
        previousPath = entry.path;
        previousTime = entry.time;
    }
    return Json{{"absolute_pathL", paths}, {"create_timeL", times}, {"file_typeL", types}, {"has_livpL", livps},
                {"durationL", durations}};
}

// The player's probe of a play address answers with the device's own codes:
// 800 for an address that names no file (a folder), 808 for a file that is
// not there; 820, 830 and 1008 come from fault injection.
HttpResponse playProbe(DeviceContent &content, const QString &owner, const QString &path)
{
    const auto file = content.space(owner).constFind(path);
    if (file == content.space(owner).cend())
        return HttpResponse::text(808, "Not Found");
    if (file->isDir)
        return HttpResponse::text(800, "Bad Request");
    return HttpResponse::text(200, QByteArray());
}

// /media/play/<owner>/<path>/index.list or index.stop, and the media themselves:
// /media/play/<owner>/<path> (the file, or with "q" the playlist of a
// transcode) and /media/play/<owner>/<path>.hls/<quality>/<segment>. The
// owner segment is optional, as in the file calls: an album entry carries no
// owner and its addresses name the caller's own space. The player's probe
// joins the owner and the absolute path with a doubled "/".
HttpResponse play(const DeviceCall &call, DeviceContent &content)
{
    const auto [owner, path] = ownedPath(call, content);
    if (call.request.method == "HEAD") {
        if (path == u"/")
            return HttpResponse::text(800, "Bad Request");
        return playProbe(content, owner, path);
    }
    if (path == u"/")
        return HttpResponse::failure(codes::invalidParameter);
    const QString ending = baseName(path);
    if (ending == u"index.list" || ending == u"index.stop") {
        const QString file = parentFolder(path);
        if (file == u"/" || !content.space(owner).contains(file))
            return HttpResponse::failure(codes::notFound);
        if (ending == u"index.stop")
            return HttpResponse::text(200, "stopped");
        if (std::optional<Json> qualities = renditionPlayList(content, owner, file))
            return HttpResponse::json(Json{{"plist", *qualities}, {"info", {{"media", {{"duration", 4}}}}}});
        return HttpResponse::json(Json::parse(R"({"plist": [{"原画": [0, "?caps=demax&ffmode=3"]}, {"720P": [1, "?q=720"]}],
                                             "info": {"media": {"duration": 61}}})"));
    }
    if (std::optional<HttpResponse> segment = renditionSegment(call.request, content, owner, path))
        return *segment;
    const DeviceFile file = content.space(owner).value(path, DeviceFile{{}, true, {}});
    if (file.isDir)
        return HttpResponse::text(404, reasonPhrase(404));
    if (std::optional<HttpResponse> playlist = renditionPlaylist(call.request, content, owner, path))
        return *playlist;
    return rangedMedia(call.request, file.content, baseName(path));
}

} // namespace

void registerMediaCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    device.on("GET", QStringLiteral("dcim"), QStringLiteral("getAlbumSlimAll"), [&content](const DeviceCall &call) {
        return HttpResponse::success(album(content, call.user->name, queryText(call, "ftype"), queryText(call, "model"),
                                           queryInt(call, "size", -1)));
    });
    device.on("GET", QStringLiteral("media"), QStringLiteral("play/*"),
              [&content](const DeviceCall &call) { return play(call, content); });
    device.on("GET", QStringLiteral("strategy"), QStringLiteral("getStrategy"),
              [&content](const DeviceCall &) { return HttpResponse::success(content.strategy); });
    device.on("POST", QStringLiteral("strategy"), QStringLiteral("setNasStrategy"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        if (!body.contains("nasModuleStrategy") || !body["nasModuleStrategy"].is_object())
            return HttpResponse::failure(codes::invalidParameter);
        content.strategy["strategyObj_svr"]["nasModuleStrategy"] = body["nasModuleStrategy"];
        return HttpResponse::success();
    });
}

} // namespace fixture

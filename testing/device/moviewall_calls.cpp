// The movie library over the device's film library; favourites, play
// positions and scrape sources kept, a started scrape running for a while.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"
#include "testing/device/scrape_films.h"

#include <QDateTime>

#include <chrono>

namespace fixture {

namespace {

using namespace std::chrono_literals;

// A started scrape waits a few seconds, then scans its files for a while.
constexpr std::chrono::milliseconds kScrapeWaits = 4s;
// Together with the wait, a scrape is finished 44 seconds after its start.
constexpr std::chrono::milliseconds kScrapeScans = 40s;

// The source as it stands `elapsed` after its scrape was started.
Json scrapeState(Json source, std::chrono::milliseconds elapsed)
{
    // A total of at least 1 keeps the progress division valid for a source without videos. The
    // source is taken by value, so the changes below shape the reply and leave the stored source
    // as it was.
    const qint64 total = std::max<qint64>(source.value("video_count", qint64(1)), 1);
    if (elapsed < kScrapeWaits) {
        source["status"] = 0;
        source["detail"] = {{"progress", 0}, {"currentFile", ""}, {"index", 0}, {"total", total}};
    } else if (elapsed < kScrapeWaits + kScrapeScans) {
        // Integer arithmetic rounds down, so `done` stays below the total throughout this branch
        // and the file number done + 1 never passes it. With 24 videos and 14 seconds elapsed, 10
        // of 40 scanning seconds are over: 24 * 10000 / 40000 = 6 done, progress 25, and "video
        // 7.mkv" is the current file.
        const qint64 done = total * (elapsed - kScrapeWaits).count() / kScrapeScans.count();
        source["status"] = 1;
        source["scrape_count"] = done;
        source["detail"] = {{"progress", 100 * done / total},
                            {"currentFile", source.value("absolute_path", "") + "/video " + std::to_string(done + 1) + ".mkv"},
                            {"index", done}, {"total", total}};
    } else {
        source["status"] = 3;
        source["scrape_count"] = total;
        source.erase("detail");
    }
    // The start time is the device's own bookkeeping and is left out of the reply.
    source.erase("started_ms");
    return source;
}

} // namespace

void registerMovieWallCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getFilmList"), [&content](const DeviceCall &call) {
        return HttpResponse::success(content.filmLibrary.filmList(call.request.jsonBody(), content.favoriteFilms));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getFilmsDetail"), [&content](const DeviceCall &call) {
        return HttpResponse::success(
            content.filmLibrary.details(intList(call.request.jsonBody()["file_idL"]), content.favoriteFilms));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getPackInfo"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        // A body without "pack_id" asks for pack -1.
        return HttpResponse::success(content.filmLibrary.pack(body.value("pack_id", qint64(-1)), content.favoriteFilms));
    });
    device.on("GET", QStringLiteral("moviewall"), QStringLiteral("getTagList"),
              [&content](const DeviceCall &) { return HttpResponse::success(content.filmLibrary.tagList()); });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getFilmMetaData"), [&content](const DeviceCall &call) {
        // An empty optional means the library has no metadata for the path, which is reported as
        // not found and not as an empty record.
        const std::optional<Json> meta = content.filmLibrary.metadata(bodyText(call.request.jsonBody(), "absolute_path"));
        return meta ? HttpResponse::success(*meta) : HttpResponse::failure(codes::notFound);
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("handleFavorite"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        for (qint64 id : intList(body["file_idL"])) {
            // Removing first serves both actions: it is the whole work of a removal, and for "add"
            // it prevents duplicates. Adding 3 to the favourites 3, 5 gives 5, 3, so a repeated
            // add moves the film to the end. Any action other than "add" removes.
            content.favoriteFilms.removeAll(id);
            if (bodyText(body, "action") == u"add")
                content.favoriteFilms.append(id);
        }
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("saveProgress"), [&content, &device](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        // The stamp is a fixed midnight plus the server clock's reading, so it follows that clock
        // and not the real date. A reading of 90000 ms gives "2024-06-01 00:01:30".
        const QDateTime when = QDateTime(QDate(2024, 6, 1), QTime(0, 0)).addMSecs(device.server().clock().now().count());
        content.filmLibrary.saveProgress(bodyText(body, "absolute_path"), body.value("play_pos", qint64(0)),
                                         when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("moviewall"), QStringLiteral("getScrapeList"), [&content, &device](const DeviceCall &) {
        Json list = Json::array();
        const std::chrono::milliseconds now = device.server().clock().now();
        for (Json &source : content.scrapeSources) {
            // No timer drives a scrape: its state is worked out from the start time whenever the
            // list is asked for. A source without "started_ms" is reported exactly as stored.
            Json state = source.contains("started_ms")
                             ? scrapeState(source, now - std::chrono::milliseconds(source["started_ms"].get<qint64>()))
                             : source;
            // A finished scrape is noticed here, so its films are added by the first listing after
            // the end and not at the end itself. The stored source is passed because the copy in
            // `state` may already have lost its "started_ms".
            if (state.value("status", 0) == 3)
                addScrapedFilms(content, source, now);
            // The video list is needed only inside the device, so it is dropped from the copy and
            // kept in the source.
            state.erase("videos");
            list.push_back(std::move(state));
        }
        return HttpResponse::success(std::move(list));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("startScrape"), [&content, &device](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QString path = bodyText(body, "absolute_path");
        const bool local = body.value("storage_type", "local") == "local";
        // Files are searched only for a local source and a signed-in user; otherwise the list
        // stays empty. The search covers that user's files under the path as they are now, and the
        // result is kept with the source.
        const Json videos = local && call.user ? videosUnder(content, call.user->name, path) : Json::array();
        // A source that is not local has no files to count, so it gets a fixed 24 for its progress
        // to run through. The "status" and "scrape_count" stored here are replaced in each listing
        // by what scrapeState derives from "started_ms".
        content.scrapeSources.append(Json{{"task_id", content.nextId()},
                                          {"absolute_path", path.toStdString()},
                                          {"name", body.value("name", baseName(path).toStdString())},
                                          {"status", 1},
                                          {"storage_type", body.value("storage_type", "local")},
                                          {"storage_user", body.value("storage_user", "")},
                                          {"video_count", local ? videos.size() : 24},
                                          {"videos", videos},
                                          {"scrape_count", 0},
                                          {"started_ms", device.server().clock().now().count()}});
        return HttpResponse::success();
    });
    // The device looks at every local source again: each one scans anew.
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("checkScrape"), [&content, &device](const DeviceCall &) {
        // Moving the start time to now is enough to restart a scan, since the state is derived
        // from it. The "videos" and "video_count" of the source stay as they were recorded.
        for (Json &source : content.scrapeSources)
            if (source.value("storage_type", "local") == "local")
                source["started_ms"] = device.server().clock().now().count();
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("removeScrape"), [&content](const DeviceCall &call) {
        // The films have to go before the sources do, because their paths are read from the source
        // records. Sources of another storage type are dropped from the list without touching the
        // film library.
        const QList<qint64> ids = intList(call.request.jsonBody()["task_idL"]);
        // The device keeps the files and hides their films.
        for (const Json &source : content.scrapeSources)
            if (ids.contains(source.value("task_id", -1)) && source.value("storage_type", "local") == "local")
                content.filmLibrary.removeUnder(QString::fromStdString(source.value("absolute_path", "")));
        content.scrapeSources.removeIf([&ids](const Json &source) { return ids.contains(source.value("task_id", -1)); });
        return HttpResponse::success();
    });
}

} // namespace fixture

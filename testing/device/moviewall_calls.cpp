// The movie library: canned films, tags and metadata; favourites and scrape sources kept.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"

namespace fixture {

namespace {

Json film(qint64 id, bool favorite)
{
    return Json{{"file_id", id},
                {"taskId", 1},
                {"absolute_path", "/Movies/film" + std::to_string(id) + ".mp4"},
                {"name", "Film " + std::to_string(id)},
                {"title", "Film " + std::to_string(id)},
                {"overview", "A film of the fake device."},
                {"release_year", "2020"},
                {"director", Json::array({"Someone"})},
                {"cast", Json::array({"Actor A", "Actor B"})},
                {"vote_average", 7.5},
                {"ftype", 2},
                {"pack_id", 0},
                {"duration", 5400},
                {"play_pos", 0},
                {"favorite", favorite ? 1 : 0},
                {"poster", Json::array({Json{{"file", "/.poster/" + std::to_string(id) + ".jpg"}, {"url", ""},
                                             {"oriUrl", "https://images.example/p.jpg"}}})},
                {"tags", Json::array({Json{{"name", "4K"}, {"tagType", 2}}})},
                {"storage_type", "local"}};
}

} // namespace

void registerMovieWallCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getFilmList"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const bool favorites = body.value("favorite", 0) == 1;
        Json files = Json::array();
        for (qint64 id : {1, 2, 3}) {
            if (!favorites || content.favoriteFilms.contains(id))
                files.push_back(Json{{"file_id", id}, {"absolute_path", "/Movies/film" + std::to_string(id) + ".mp4"},
                                     {"ftype", 2}, {"create_time", "2024-05-01 10:00:00"},
                                     {"update_time", "2024-05-01 10:00:00"}, {"vote_average", 7.5}, {"pack_id", 0}});
        }
        const auto count = files.size();
        return HttpResponse::success(Json{{"files", std::move(files)}, {"tcount", count}});
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getFilmsDetail"), [&content](const DeviceCall &call) {
        Json list = Json::array();
        for (qint64 id : intList(call.request.jsonBody()["file_idL"]))
            list.push_back(film(id, content.favoriteFilms.contains(id)));
        return HttpResponse::success(std::move(list));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getPackInfo"), [](const DeviceCall &) {
        return HttpResponse::success(Json::array({film(11, false), film(12, false)}));
    });
    device.on("GET", QStringLiteral("moviewall"), QStringLiteral("getTagList"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(R"([{"id": 1, "name": "Drama", "type": 1, "count": 2},
                                                     {"id": 2, "name": "4K", "type": 2, "count": 1}])"));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("getFilmMetaData"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(R"({"metadata": {"format": {"format_name": "mov,mp4",
            "duration": "5400.000000", "bit_rate": "8000000"}, "streams": [{"codec_type": "video",
            "codec_name": "hevc", "width": 3840, "height": 2160, "tags": {"language": "und"}},
            {"codec_type": "audio", "codec_name": "aac", "channel_layout": "stereo", "tags": {"language": "chi",
            "title": "国语"}}]}, "tags": ["4K"]})"));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("handleFavorite"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        for (qint64 id : intList(body["file_idL"])) {
            content.favoriteFilms.removeAll(id);
            if (bodyText(body, "action") == u"add")
                content.favoriteFilms.append(id);
        }
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("saveProgress"),
              [](const DeviceCall &) { return HttpResponse::success(); });
    device.on("GET", QStringLiteral("moviewall"), QStringLiteral("getScrapeList"), [&content](const DeviceCall &) {
        Json list = Json::array();
        for (const Json &source : content.scrapeSources)
            list.push_back(source);
        return HttpResponse::success(std::move(list));
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("startScrape"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QString path = bodyText(body, "absolute_path");
        content.scrapeSources.append(Json{{"task_id", content.nextId()},
                                          {"absolute_path", path.toStdString()},
                                          {"name", body.value("name", baseName(path).toStdString())},
                                          {"status", 1},
                                          {"storage_type", body.value("storage_type", "local")},
                                          {"storage_user", body.value("storage_user", "")},
                                          {"video_count", 1},
                                          {"scrape_count", 0},
                                          {"detail", {{"progress", 0}, {"currentFile", ""}, {"index", 0}, {"total", 1}}}});
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("checkScrape"),
              [](const DeviceCall &) { return HttpResponse::success(); });
    device.on("POST", QStringLiteral("moviewall"), QStringLiteral("removeScrape"), [&content](const DeviceCall &call) {
        const QList<qint64> ids = intList(call.request.jsonBody()["task_idL"]);
        content.scrapeSources.removeIf([&ids](const Json &source) { return ids.contains(source.value("task_id", -1)); });
        return HttpResponse::success();
    });
}

} // namespace fixture

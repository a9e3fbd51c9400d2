/*
 * Keeps a flat list of JSON records that stand for films, series and episodes, and answers queries
 * on it. Three sources fill the list: a small fixed set, a seeded random set and single files
 * added later, and they share one record builder so that the fields agree. Queries scan the list
 * on the spot, with no index to refresh after an edit. Kinds are told apart by ftype (2 for a film
 * or episode, 10 for a series) and by pack_id, which ties an episode to its series.
 */
#include "testing/device/film_library.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

namespace fixture {

namespace {

using Json = FilmLibrary::Json;

const char *const kGenres[] = {"Drama",  "Comedy",      "Action",  "Science Fiction", "Romance", "Thriller",
                               "Animation", "Documentary", "Crime", "Mystery", "Family", "Fantasy", "History",
                               "War", "Music", "Horror", "Western", "Adventure"};
// Sixteen first words and sixteen second words give 256 possible titles, so a larger library
// repeats titles, and film paths need the id to stay distinct.
const char *const kWordsA[] = {"Silent", "Northern", "Last", "Golden", "Hidden", "Broken", "Distant", "Crimson",
                               "Quiet", "Electric", "Frozen", "Wild", "Midnight", "Paper", "Iron", "Velvet"};
const char *const kWordsB[] = {"Harbor", "Garden", "Signal", "Empire", "River", "Lantern", "Voyage", "Orchard",
                               "Summit", "Station", "Kingdom", "Letters", "Horizon", "Circus", "Frontier", "Tide"};
const char *const kPeople[] = {"Ana Ribeiro", "Li Wei", "Tom Hale", "Mira Osei", "Jon Park", "Sara Lind",
                               "Chen Jing", "Omar Haddad", "Eva Novak", "Kai Tanaka", "Rosa Diaz", "Ben Carter"};

// Turns an age in minutes into a time after a fixed start: 97 gives 2024-01-01 09:37:00. The
// zero-padded, year-first text sorts as the time does, which filmList relies on when it compares
// strings. Widening before the multiplication keeps large ages from overflowing an int.
std::string timeText(int minutesFromBase)
{
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    return base.addSecs(qint64(minutesFromBase) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

Json pictureList(const std::string &file)
{
    return Json::array({Json{{"file", file}, {"url", ""}, {"oriUrl", ""}}});
}

Json tag(const char *name, int type)
{
    return Json{{"name", name}, {"tagType", type}};
}

template<std::size_t N>
const char *pick(QRandomGenerator &random, const char *const (&words)[N])
{
    return words[random.bounded(int(N))];
}

// A scraped record with the fields every kind of record shares.
Json scraped(qint64 id, const std::string &title, const std::string &path, QRandomGenerator &random, int age)
{
    Json genres = Json::array();
    // One to three draws, with repeats dropped, so Drama, Drama, War leaves two genres. The first
    // draw is kept in any case, so the list is not empty.
    const int genreCount = 1 + random.bounded(3);
    for (int g = 0; g < genreCount; ++g) {
        const Json genre = tag(pick(random, kGenres), 1);
        if (std::find(genres.begin(), genres.end(), genre) == genres.end())
            genres.push_back(genre);
    }
    // A single draw decides between the two resolutions, so a record cannot carry both: 0 to 29
    // gives 4K, 30 to 34 gives 8K, and the rest no resolution tag.
    const int quality = random.bounded(100);
    if (quality < 30)
        genres.push_back(tag("4K", 2));
    else if (quality < 35)
        genres.push_back(tag("8K", 2));
    if (random.bounded(100) < 25)
        genres.push_back(tag("HDR", 2));
    if (random.bounded(100) < 15)
        genres.push_back(tag("10bit", 2));
    Json cast = Json::array();
    for (int c = 0; c < 3; ++c)
        cast.push_back(pick(random, kPeople));
    const std::string picture = "/" + FilmLibrary::pictureSpace.toStdString() + "/poster/" + std::to_string(id) + ".jpg";
    const std::string backdrop = "/" + FilmLibrary::pictureSpace.toStdString() + "/backdrop/" + std::to_string(id) + ".jpg";
    // A braced list evaluates its entries from left to right, so year, director, rating and
    // duration are drawn in this order; a new draw in between shifts the values after it. The year
    // runs from 1980 to 2024, the rating from 5.0 to 9.5, the duration from 3600 to 7199 seconds.
    // For a path without a slash, rfind gives npos, which wraps to 0 with the 1 added, so the
    // whole path becomes the name.
    return Json{{"file_id", id},
                {"taskId", 1},
                {"absolute_path", path},
                {"name", path.substr(path.rfind('/') + 1)},
                {"title", title},
                {"overview", title + " follows a few people through one long year. Nothing is quite what it seems, "
                                     "and every choice they make pulls them further from home."},
                {"release_year", std::to_string(1980 + random.bounded(45))},
                {"director", Json::array({pick(random, kPeople)})},
                {"cast", std::move(cast)},
                {"vote_average", double(50 + random.bounded(46)) / 10.0},
                {"ftype", 2},
                {"pack_id", 0},
                {"episode", -1},
                {"duration", 3600 + random.bounded(3600)},
                {"play_pos", 0},
                {"play_time", ""},
                {"poster", pictureList(picture)},
                {"backdrop", pictureList(backdrop)},
                {"tags", std::move(genres)},
                {"storage_type", "local"},
                {"status", 2},
                {"create_time", timeText(age)},
                {"update_time", timeText(age)}};
}

// The short form for lists. In a history list update_time carries the time of the last play
// instead of the last change. The record must hold these keys, because reading a missing key of a
// const JSON object with [] is undefined.
Json fileEntry(const Json &record, bool history)
{
    return Json{{"file_id", record["file_id"]},
                {"pack_id", record["pack_id"]},
                {"ftype", record["ftype"]},
                {"episode", record["episode"]},
                {"absolute_path", record["absolute_path"]},
                {"vote_average", record["vote_average"]},
                {"create_time", record["create_time"]},
                {"update_time", history ? record["play_time"] : record["update_time"]}};
}

// Films share ftype 2 with episodes, so it takes a positive pack_id to mark an episode; a series
// entry fails on its ftype 10.
bool isEpisode(const Json &record)
{
    return record.value("ftype", 0) == 2 && record.value("pack_id", 0) > 0;
}

bool hasTagNamed(const Json &record, const QStringList &names)
{
    for (const Json &t : record.value("tags", Json::array()))
        if (names.contains(QString::fromStdString(t.value("name", ""))))
            return true;
    return false;
}

// Takes the record by value, so the favorite mark lands on a copy and the stored record does not
// depend on whose favorites were asked for.
Json withFavorite(Json record, const QList<qint64> &favorites)
{
    record["favorite"] = favorites.contains(record.value("file_id", qint64(-1))) ? 1 : 0;
    return record;
}

} // namespace

// The fixed seed and the values set over the random ones keep the content constant. Id 10 exists
// only as the pack_id of the episodes, so a plain filmList returns just the three films.
FilmLibrary FilmLibrary::canned()
{
    FilmLibrary library;
    QRandomGenerator random(1);
    for (qint64 id : {1, 2, 3}) {
        Json film = scraped(id, "Film " + std::to_string(id), "/Movies/film" + std::to_string(id) + ".mp4", random, 0);
        film["title"] = "Film " + std::to_string(id);
        film["tags"] = Json::array({tag("Drama", 1), tag("4K", 2)});
        film["vote_average"] = 7.5;
        film["duration"] = 5400;
        if (id == 2) {
            film["play_pos"] = 600;
            film["play_time"] = "2024-05-02 20:00:00";
        }
        library.records.append(std::move(film));
    }
    for (qint64 episode : {1, 2}) {
        Json record = scraped(10 + episode, "Series 10", "/TV/series10/e" + std::to_string(episode) + ".mp4", random, 0);
        record["pack_id"] = 10;
        record["episode"] = episode;
        library.records.append(std::move(record));
    }
    return library;
}

// Equal arguments give an equal library, since the random values come from the one seeded
// generator. Films and series share one id counter: with 10 films, the first series gets id 11 and
// its episodes start at 12.
FilmLibrary FilmLibrary::generated(int films, int series, quint32 seed)
{
    FilmLibrary library;
    QRandomGenerator random(seed);
    qint64 id = 0;
    const auto title = [&random] { return std::string(pick(random, kWordsA)) + ' ' + pick(random, kWordsB); };
    for (int f = 0; f < films; ++f) {
        const std::string name = title();
        ++id;
        Json film = scraped(id, name, "/Movies/" + name + " " + std::to_string(id) + ".mkv", random, f * 97);
        if (f % 23 == 7) {
            // A film that no metadata matched: its file name only.
            film["title"] = "";
            film["status"] = 5;
            film["tags"] = Json::array();
            film["poster"] = Json::array();
            film["backdrop"] = Json::array();
        }
        // Hits films 2, 11, 20 and so on. The position stays below 3300, under the shortest
        // duration of 3600, and the play times start after the newest film's creation time.
        if (f % 9 == 2) {
            film["play_pos"] = 300 + random.bounded(3000);
            film["play_time"] = timeText(films * 97 + f * 13);
        }
        library.records.append(std::move(film));
    }
    for (int s = 0; s < series; ++s) {
        const std::string name = title();
        const qint64 packId = ++id;
        Json entry = scraped(packId, name, "/TV Shows/" + name, random, s * 131 + 50);
        entry["ftype"] = 10;
        const int episodes = 4 + random.bounded(9);
        const int watched = s % 3 == 0 ? 1 + random.bounded(episodes) : 0;
        // Episodes are stored out of order, as the device finds them.
        for (int e = episodes; e >= 1; --e) {
            ++id;
            Json episode = scraped(id, name, "/TV Shows/" + name + "/E" + std::to_string(e) + ".mkv", random,
                                   s * 131 + 50);
            episode["pack_id"] = packId;
            episode["episode"] = e;
            episode["tags"] = entry["tags"];
            episode["overview"] = "Episode " + std::to_string(e) + " of " + name + ": the story takes another turn.";
            episode["poster"] = Json::array();
            // A still of the episode, taken by the device from the video.
            episode["thumbnail"] = "/" + FilmLibrary::pictureSpace.toStdString() + "/thumbnail/" + std::to_string(id) + ".jpg";
            // Watched episodes are the lowest numbers, and the time grows with the number, so the
            // newest play in a series is its highest watched episode.
            if (e <= watched) {
                episode["play_pos"] = 120 + e;
                episode["play_time"] = timeText(series * 200 + s * 17 + e);
            }
            library.records.append(std::move(episode));
        }
        library.records.append(std::move(entry));
    }
    return library;
}

void FilmLibrary::addScraped(const QString &absolutePath, const QString &time)
{
    const std::string path = absolutePath.toStdString();
    qint64 lastId = 0;
    for (const Json &record : records) {
        if (record.value("absolute_path", "") == path)
            return;
        // The highest id can sit anywhere in the list: a generated series entry is stored after
        // its episodes but has a lower id than they do. Hence the full scan rather than a look at
        // the last record.
        lastId = std::max(lastId, record.value("file_id", qint64(0)));
    }
    QRandomGenerator random(qHash(absolutePath));
    const QString title = absolutePath.section(u'/', -1).section(u'.', 0, 0);
    Json film = scraped(lastId + 1, title.toStdString(), path, random, 0);
    film["poster"] = Json::array();
    film["backdrop"] = Json::array();
    film["create_time"] = time.toStdString();
    film["update_time"] = time.toStdString();
    records.append(std::move(film));
}

void FilmLibrary::removeUnder(const QString &folder)
{
    // The closing slash keeps /Movies from also matching /Movies2/a.mkv.
    const std::string prefix = (folder.endsWith(u'/') ? folder : folder + u'/').toStdString();
    records.removeIf([&prefix](const Json &record) { return record.value("absolute_path", "").starts_with(prefix); });
}

// The pointer leads into records, so it holds only until the list is next changed; an unknown id
// gives null.
const Json *FilmLibrary::find(qint64 id) const
{
    for (const Json &record : records)
        if (record.value("file_id", qint64(-1)) == id)
            return &record;
    return nullptr;
}

Json FilmLibrary::filmList(const Json &query, const QList<qint64> &favorites) const
{
    const bool history = query.value("play_history", false);
    QList<const Json *> matching;
    QStringList tagNames;
    // Drama,4K matches a record with either tag. A tag value that is empty or not text leaves no
    // names, and then the filter below rejects every record.
    if (query.contains("tag") && query["tag"].is_string())
        tagNames = QString::fromStdString(query["tag"].get<std::string>()).split(u',', Qt::SkipEmptyParts);
    for (const Json &record : records) {
        // History lists what was played, so episodes appear themselves and series entries do not.
        // Otherwise episodes stay hidden behind their series.
        if (history ? (record.value("play_time", "").empty() || record.value("ftype", 0) == 10) : isEpisode(record))
            continue;
        if (query.contains("status") && record.value("status", 0) != query["status"])
            continue;
        if (query.value("favorite", 0) == 1 && !favorites.contains(record.value("file_id", qint64(-1))))
            continue;
        if (query.contains("tag") && !hasTagNamed(record, tagNames))
            continue;
        // type 0 lists the single films, type 2 the series.
        const qint64 type = query.value("type", qint64(-1));
        if ((type == 0 && record.value("ftype", 0) != 2) || (type == 2 && record.value("ftype", 0) != 10))
            continue;
        matching.append(&record);
    }
    const auto newest = [history](const Json *a, const Json *b) {
        const char *key = history ? "play_time" : "create_time";
        return a->value(key, "") > b->value(key, "");
    };
    const auto bestRated = [](const Json *a, const Json *b) {
        return a->value("vote_average", 0.0) > b->value("vote_average", 0.0);
    };
    // The stable sorts keep records with equal keys in storage order, so pages fit together from
    // one call to the next.
    if (query.value("orderby", 0) == 1)
        std::stable_sort(matching.begin(), matching.end(), bestRated);
    else
        std::stable_sort(matching.begin(), matching.end(), newest);
    // Negative values are raised to 0. Page 2 of size 20 covers the matches 40 to 59; a size of 0
    // gives no files but still the count.
    const qint64 size = std::max<qint64>(query.value("size", qint64(20)), 0);
    const qint64 first = std::max<qint64>(query.value("page", qint64(0)), 0) * size;
    Json files = Json::array();
    for (qint64 i = first; i < std::min<qint64>(first + size, matching.size()); ++i) {
        Json entry = fileEntry(*matching[i], history);
        // A series is listed with its number of episodes.
        if (!history && entry.value("ftype", 0) == 10)
            entry["episode"] = std::count_if(records.begin(), records.end(), [&entry](const Json &r) {
                // Counted over the whole library, not the matches, so filters do not lower the
                // number.
                return r.value("pack_id", qint64(0)) == entry["file_id"].get<qint64>();
            });
        files.push_back(std::move(entry));
    }
    return Json{{"files", std::move(files)}, {"tcount", matching.size()}};
}

Json FilmLibrary::details(const QList<qint64> &ids, const QList<qint64> &favorites) const
{
    Json list = Json::array();
    for (qint64 id : ids)
        if (const Json *record = find(id))
            list.push_back(withFavorite(*record, favorites));
    return list;
}

Json FilmLibrary::pack(qint64 packId, const QList<qint64> &favorites) const
{
    // The order is that of storage: a generated series gives its episodes from the last to the
    // first and then its own entry. A packId of 0 would match the films and series, whose pack_id
    // is 0.
    Json list = Json::array();
    for (const Json &record : records)
        if (record.value("file_id", qint64(-1)) == packId || record.value("pack_id", qint64(0)) == packId)
            list.push_back(withFavorite(record, favorites));
    return list;
}

Json FilmLibrary::tagList() const
{
    Json tags = Json::array();
    for (const Json &record : records) {
        // Episodes carry the tags of their series, so counting them would count a series once more
        // per episode.
        if (isEpisode(record) || record.value("status", 0) != 2)
            continue;
        for (const Json &t : record.value("tags", Json::array())) {
            auto known = std::find_if(tags.begin(), tags.end(), [&t](const Json &k) {
                return k["name"] == t["name"] && k["type"] == t["tagType"];
            });
            if (known == tags.end())
                tags.push_back(Json{{"id", tags.size() + 1}, {"name", t["name"]}, {"type", t["tagType"]}, {"count", 1}});
            else
                (*known)["count"] = (*known)["count"].get<int>() + 1;
        }
    }
    return tags;
}

std::optional<Json> FilmLibrary::metadata(const QString &absolutePath) const
{
    const std::string path = absolutePath.toStdString();
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&path](const Json &r) { return r.value("absolute_path", "") == path; });
    if (record == records.end())
        return std::nullopt;
    const QStringList uhd{QStringLiteral("4K")};
    const QStringList eight{QStringLiteral("8K")};
    const bool is8k = hasTagNamed(*record, eight);
    const bool is4k = hasTagNamed(*record, uhd);
    // 8K wins over 4K, and the height follows as width * 9 / 16: 7680 gives 4320, 3840 gives 2160
    // and 1920 gives 1080.
    const int width = is8k ? 7680 : is4k ? 3840 : 1920;
    const qint64 id = record->value("file_id", qint64(0));
    const qint64 duration = record->value("duration", qint64(5400));
    const qint64 bitRate = is8k ? 48000000 : is4k ? 18000000 : 8000000;
    Json streams = Json::array();
    // For ids divisible by 5 a small mjpeg stream comes first, so a reader cannot take the first
    // video stream for the film.
    if (id % 5 == 0)
        streams.push_back(Json{{"codec_type", "video"}, {"codec_name", "mjpeg"}, {"width", 600}, {"height", 900}});
    streams.push_back(Json{{"codec_type", "video"}, {"codec_name", is4k || is8k ? "hevc" : "h264"},
                           {"codec_long_name", is4k || is8k ? "H.265 / HEVC" : "H.264 / AVC"}, {"level", 150},
                           {"width", width}, {"height", width * 9 / 16}, {"color_space", "bt709"},
                           {"bits_per_raw_sample", hasTagNamed(*record, {QStringLiteral("10bit")}) ? "10" : "8"},
                           {"tags", {{"language", "und"}}}});
    streams.push_back(Json{{"codec_type", "audio"}, {"codec_name", "aac"}, {"codec_long_name", "AAC (Advanced Audio Coding)"},
                           {"channel_layout", "5.1"}, {"sample_rate", "48000"},
                           {"tags", {{"language", "eng"}, {"title", "English"}}}});
    if (id % 3 == 0)
        streams.push_back(Json{{"codec_type", "audio"}, {"codec_name", "ac3"}, {"codec_long_name", "ATSC A/52A (AC-3)"},
                               {"channel_layout", "stereo"}, {"sample_rate", "44100"},
                               {"tags", {{"language", "chi"}, {"title", "国语"}}}});
    Json hdr = Json::array();
    if (hasTagNamed(*record, {QStringLiteral("HDR")}))
        hdr = Json::array({"HDR10", "Dolby Vision"});
    // Size is a number, while bit rate and duration are text. A 4K film of 5400 seconds has
    // 18000000 / 8 * 5400 = 12150000000 bytes, which needs the 64-bit type.
    return Json{{"metadata",
                 {{"format", {{"format_name", "matroska,webm"}, {"size", bitRate / 8 * duration},
                              {"bit_rate", std::to_string(bitRate)}, {"duration", QString::number(double(duration), 'f', 6).toStdString()}}},
                  {"streams", std::move(streams)}}},
                {"tags", std::move(hdr)}};
}

bool FilmLibrary::saveProgress(const QString &absolutePath, qint64 position, const QString &playTime)
{
    const std::string path = absolutePath.toStdString();
    for (Json &record : records) {
        if (record.value("absolute_path", "") != path)
            continue;
        // The position is stored as given, without a check against the duration. A non-empty play
        // time is what brings the record into the history list.
        record["play_pos"] = position;
        record["play_time"] = playTime.toStdString();
        return true;
    }
    return false;
}

QList<FilmLibrary::Picture> FilmLibrary::pictures() const
{
    QList<Picture> pictures;
    for (const Json &record : records) {
        const QString title = QString::fromStdString(record.value("title", ""));
        // Posters come before backdrops. The cut drops the leading slash and the picture space, so
        // /.moviewall/poster/7.jpg becomes /poster/7.jpg.
        for (const bool backdrop : {false, true})
            for (const Json &image : record.value(backdrop ? "backdrop" : "poster", Json::array()))
                pictures.append({QString::fromStdString(image.value("file", "")).mid(pictureSpace.size() + 1), title,
                                 backdrop});
        const QString still = QString::fromStdString(record.value("thumbnail", ""));
        if (!still.isEmpty())
            pictures.append({still.mid(pictureSpace.size() + 1), title, true});
    }
    return pictures;
}

} // namespace fixture

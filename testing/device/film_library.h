#pragma once

// The device's film library as its movie-wall calls answer it: film, series
// and episode records with their scrape state, play history and tags. The
// pictures that the records name are drawn by the demo (it links Gui).
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace fixture {

class FilmLibrary
{
public:
    using Json = nlohmann::ordered_json;

    // Three films (1 to 3) and two episodes (11, 12) of the series 10.
    static FilmLibrary canned();
    // `films` films and `series` series of 4 to 12 episodes, drawn from
    // `seed`: titles, years, genres, ratings, cast, quality tags, pictures
    // under picturePath, some of them being watched.
    static FilmLibrary generated(int films, int series, quint32 seed);

    static inline const QString pictureSpace = QStringLiteral(".moviewall");

    // The reply of getFilmList for its body: {"files", "tcount"}.
    Json filmList(const Json &query, const QList<qint64> &favorites) const;
    // Full records of these ids, in their order; unknown ids are left out.
    Json details(const QList<qint64> &ids, const QList<qint64> &favorites) const;
    // The series entry and the episodes of one series.
    Json pack(qint64 packId, const QList<qint64> &favorites) const;
    // Every tag of the scraped records with its film count, by first use.
    Json tagList() const;
    // The media information of a film file; nothing for a path not in the library.
    std::optional<Json> metadata(const QString &absolutePath) const;
    // Stores a play position; false for a path not in the library.
    bool saveProgress(const QString &absolutePath, qint64 position, const QString &playTime);
    // A film scraped from the video file at absolutePath, added at `time`
    // ("yyyy-MM-dd HH:mm:ss"), without pictures; nothing when the file is in
    // the library already.
    void addScraped(const QString &absolutePath, const QString &time);
    // Every record of a file under `folder` removed.
    void removeUnder(const QString &folder);

    // Picture paths within pictureSpace (posters, backdrops and episode
    // stills), with the record's title, for the demo to draw.
    struct Picture
    {
        QString path;
        QString title;
        bool backdrop = false; // wide: a backdrop or an episode still
    };
    QList<Picture> pictures() const;

    QList<Json> records;

private:
    const Json *find(qint64 id) const;
};

} // namespace fixture

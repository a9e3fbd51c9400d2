/*
 * Lists the videos of a folder and later turns such a list, kept in a source record, into library
 * films.
 */
#include "testing/device/scrape_films.h"

#include <QDateTime>

namespace fixture {

nlohmann::ordered_json videosUnder(DeviceContent &content, const QString &owner, const QString &folder)
{
    // The closing slash keeps "/Films2/a.mp4" out of a search under "/Films".
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    nlohmann::ordered_json videos = nlohmann::ordered_json::array();
    for (const DeviceFile &file : content.space(owner))
        if (!file.isDir && file.path.startsWith(prefix) && content.fileRecord(owner, file).value("file_type", "") == "VIDEO")
            videos.push_back(file.path.toStdString());
    return videos;
}

void addScrapedFilms(DeviceContent &content, nlohmann::ordered_json &source, std::chrono::milliseconds now)
{
    if (!source.contains("videos"))
        return;
    // Device time 0 is midnight of 1 June 2024, so 90'000 ms reads 00:01:30.
    const QString when = QDateTime(QDate(2024, 6, 1), QTime(0, 0)).addMSecs(now.count()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const auto &video : source["videos"])
        if (video.is_string())
            content.filmLibrary.addScraped(QString::fromStdString(video.get<std::string>()), when);
    // Without the list, a second call for the same record adds nothing.
    source.erase("videos");
}

} // namespace fixture

/*
 * Filters, sorts and marks film records for the poster wall, handing back new lists and keeping no
 * state between calls but a constant list of quality names. Sorting is stable, so records that tie
 * stay in the order the device sent them. Time texts go through one parser with two ways of
 * failing: choosing a series' newest file throws on an unreadable time, while the search for the
 * last played episode skips it.
 */
#include "nas_pc/pages/poster/poster_film_rules.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace poster {

namespace {

// Tries the format with a space first and the ISO one, with a T between, second. The result is
// invalid when neither fits, so callers must test it.
QDateTime deviceTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

QDateTime readableTime(const QString &text)
{
    const QDateTime time = deviceTime(text);
    if (!time.isValid())
        throw UnreadableTime("not a date and time: " + text.toStdString());
    return time;
}

qint64 packIdOf(const SdkObject &record)
{
    return record.getInt("pack_id");
}

bool byCountDescending(const SdkContentTagListData &a, const SdkContentTagListData &b)
{
    // Must stay a strict comparison: with >= two equal counts would each come before the other,
    // which the sort does not allow.
    return a.count() > b.count();
}

} // namespace

// Keeps two structures: the map holds the current choice per key, and the vector remembers when
// each key was first met, as a hash has no order. Given series 7 played at 10:00, single film 3,
// then series 7 played at 11:00, the order is 7, 3 and the result is the 11:00 file followed by
// film 3.
std::vector<SdkFilmFilesItem> newestFilePerSeries(const QList<SdkFilmFilesItem> &files)
{
    std::vector<qint64> order;
    QHash<qint64, SdkFilmFilesItem> byKey;
    for (const SdkFilmFilesItem &file : files) {
        const qint64 packId = packIdOf(file);
        const qint64 key = packId < 1 ? file.fileId() : packId;
        const auto stored = byKey.constFind(key);
        // Times are read only from a series' second file on, so a lone file with an unreadable
        // time passes. An equal time keeps the earlier record. A single film met again replaces
        // its record without any comparison.
        if (stored == byKey.cend())
            order.push_back(key);
        else if (packId >= 1 && readableTime(file.updateTime()) <= readableTime(stored->updateTime()))
            continue;
        byKey.insert(key, file);
    }
    std::vector<SdkFilmFilesItem> newest;
    newest.reserve(order.size());
    for (qint64 key : order)
        newest.push_back(byKey.value(key));
    return newest;
}

QList<qint64> watchingDetailIds(const std::vector<SdkFilmFilesItem> &files)
{
    QList<qint64> ids;
    for (const SdkFilmFilesItem &file : files) {
        const qint64 packId = packIdOf(file);
        ids.append(packId == 0 || packId == -1 ? file.fileId() : packId);
    }
    return ids;
}

QString ultraTagOf(const SdkFilmsDetailList &film)
{
    const QStringList qualities = tagNamesOf(film, 2);
    for (const QString &mark : {QStringLiteral("4K"), QStringLiteral("8K")})
        if (qualities.contains(mark))
            return mark;
    return {};
}

std::vector<SdkFilmsDetailList> withUltraTags(std::vector<SdkFilmsDetailList> films)
{
    // A film without a mark gets an empty text, so the field is set on each record.
    for (SdkFilmsDetailList &film : films)
        film.set("ultra_tag", ultraTagOf(film).toStdString());
    return films;
}

QString markImageOf(const QString &ultraTag)
{
    // Anything but "4K", an empty tag included, yields the 8K picture, so test for an empty tag
    // before calling.
    return ultraTag == u"4K" ? QStringLiteral("poster/icon_mark_4k") : QStringLiteral("poster/icon_mark_8k");
}

std::vector<SdkContentTagListData> genresOf(const QList<SdkContentTagListData> &tags)
{
    std::vector<SdkContentTagListData> genres;
    std::copy_if(tags.begin(), tags.end(), std::back_inserter(genres), [](const auto &tag) { return tag.type() == 1; });
    std::stable_sort(genres.begin(), genres.end(), byCountDescending);
    return genres;
}

std::vector<SdkContentTagListData> qualitiesOf(const QList<SdkContentTagListData> &tags)
{
    static const QStringList known{QStringLiteral("4K"), QStringLiteral("8K"), QStringLiteral("HDR"), QStringLiteral("10bit")};
    std::vector<SdkContentTagListData> qualities;
    std::copy_if(tags.begin(), tags.end(), std::back_inserter(qualities),
                 [](const auto &tag) { return tag.type() != 1 && known.contains(tag.name()); });
    std::stable_sort(qualities.begin(), qualities.end(), byCountDescending);
    return qualities;
}

QStringList tagNamesOf(const SdkFilmsDetailList &film, qint64 tagType)
{
    QStringList names;
    for (const SdkFilmDetailTags &tag : SdkFilmDetailTags::getTags(film.getList("tags")))
        if (tag.tagType() == tagType)
            names.append(tag.name());
    return names;
}

std::vector<SdkFilmsDetailList> episodesOf(const QList<SdkFilmsDetailList> &records, const QString &oriUrl)
{
    std::vector<SdkFilmsDetailList> episodes;
    // Records numbered -1 are dropped even when their type is that of an episode.
    std::copy_if(records.begin(), records.end(), std::back_inserter(episodes),
                 [](const auto &record) { return record.ftype() == 2 && record.episode() != -1; });
    std::stable_sort(episodes.begin(), episodes.end(),
                     [](const auto &a, const auto &b) { return a.episode() < b.episode(); });
    std::optional<std::size_t> latest;
    QDateTime latestTime;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        const SdkFilmsDetailList &episode = episodes[i];
        const QDateTime played = deviceTime(episode.play_time());
        // An episode counts as played with a readable time and a position above zero. With episode
        // 1 at 20:00 and position 300, episode 2 at 21:00 and position 0, and episode 3 at 20:30
        // and position 12, episode 3 gets the mark.
        if (episode.play_time().isEmpty() || episode.playPos() <= 0 || !played.isValid())
            continue;
        // The first candidate is taken without comparing, as latestTime is still invalid then. On
        // equal times the lower episode stays.
        if (!latest || played > latestTime) {
            latest = i;
            latestTime = played;
        }
    }
    if (latest)
        episodes[*latest].setHasRecentPlay();
    // An empty address leaves the ori_url of the records as it was.
    if (!oriUrl.isEmpty())
        for (SdkFilmsDetailList &episode : episodes)
            episode.set("ori_url", oriUrl.toStdString());
    return episodes;
}

std::vector<SdkFilmsDetailList> seriesEntriesOf(const QList<SdkFilmsDetailList> &records)
{
    std::vector<SdkFilmsDetailList> entries;
    std::copy_if(records.begin(), records.end(), std::back_inserter(entries),
                 [](const auto &record) { return record.ftype() == 10; });
    return entries;
}

QList<qint64> bestRatedIdsWithout(QList<SdkFilmFilesItem> files, qint64 fileId)
{
    // The list is taken by value, so the sort does not reorder the caller's.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto &a, const auto &b) { return a.vote_average() > b.vote_average(); });
    QList<qint64> ids;
    for (const SdkFilmFilesItem &file : files)
        if (file.fileId() != fileId)
            ids.append(file.fileId());
    return ids;
}

QString formatDuration(const QString &seconds)
{
    bool ok = false;
    const double x = seconds.toDouble(&ok);
    if (!ok || !std::isfinite(x) || x < 0)
        return {};
    const auto whole = qint64(std::floor(x));
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Fractions are cut, not rounded, so 59.9 gives "00:00:59". Two digits are a minimum: 360000
    // seconds give "100:00:00".
    return two(whole / 3600) + u':' + two(whole % 3600 / 60) + u':' + two(whole % 60);
}

QString formatBitRate(const QString &bitsPerSecond)
{
    bool ok = false;
    const double rate = bitsPerSecond.toDouble(&ok);
    if (!ok || !std::isfinite(rate) || rate < 0)
        return {};
    // Below one million the rate is shown in whole kilobits, 640000 as "640 kb/s"; from there on
    // in megabits, 2500000 as "2.50 Mb/s".
    if (rate < 1e6)
        return QString::number(rate / 1e3, 'f', 0) + QStringLiteral(" kb/s");
    return QString::number(rate / 1e6, 'f', 2) + QStringLiteral(" Mb/s");
}

QString fileExtensionOf(const QString &path)
{
    // The folders are cut off first, so a dot in a folder name is not taken for an extension:
    // "a.b/film" gives an empty text and "a/film.tar.gz" gives "gz".
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace poster

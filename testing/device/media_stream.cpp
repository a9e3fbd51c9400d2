/*
 * Serves media bytes, whole or by range, and presents stored transcodes as HLS. A client takes a
 * "?q=" entry from renditionPlayList, gets that quality's playlist from renditionPlaylist, and the
 * segment lines rewritten there lead to renditionSegment. Transcodes are found by owner and path,
 * then by quality, then by file name, and are only read here. An empty optional means that the
 * request names no transcode, which leaves the caller free to try another kind of answer. Segments
 * go out through rangedMedia just as plain files do, so Range works for both.
 */
#include "testing/device/media_stream.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace fixture {

namespace {

HttpResponse bodyReply(int status, QByteArray body, const QByteArray &type)
{
    return HttpResponse{status, {}, std::move(body)}.withHeader("Content-Type", type);
}

// The ending alone decides, in upper or lower case; a name such as "a.jpg" falls through to the
// general binary type.
QByteArray mediaType(const QString &name)
{
    const QString lower = name.toLower();
    if (lower.endsWith(u".mp3"))
        return "audio/mpeg";
    if (lower.endsWith(u".mkv"))
        return "video/x-matroska";
    if (lower.endsWith(u".mp4"))
        return "video/mp4";
    if (lower.endsWith(u".m3u8"))
        return "application/vnd.apple.mpegurl";
    if (lower.endsWith(u".ts"))
        return "video/mp2t";
    return "application/octet-stream";
}

// First and last byte of "bytes=a-b", "bytes=a-" or "bytes=-n" within size.
std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray &header, qint64 size)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*bytes=(\d*)-(\d*)\s*$)"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(header));
    // "bytes=-" fits the pattern but names no range. An empty result makes rangedMedia answer 416,
    // not send the whole file.
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return std::nullopt;
    if (match.captured(1).isEmpty()) {
        // A suffix longer than the file means the whole file: "bytes=-500" of 200 bytes gives 0 to
        // 199. "bytes=-0" gives 200 to 199, which rangedMedia refuses.
        const qint64 suffix = std::min(match.captured(2).toLongLong(), size);
        return std::pair{size - suffix, size - 1};
    }
    const qint64 first = match.captured(1).toLongLong();
    // The last byte is inclusive and cut to the end of the file: "bytes=150-999" of 200 bytes
    // gives 150 to 199. The first byte stays uncut, so that rangedMedia can still see a start
    // beyond the end.
    const qint64 last = match.captured(2).isEmpty() ? size - 1 : std::min(match.captured(2).toLongLong(), size - 1);
    return std::pair{first, last};
}

// The pointer leads into the content's own map, so use it only while that entry stays in place;
// null means that the file has no transcodes.
const DeviceContent::Renditions *renditionsOf(const DeviceContent &content, const QString &owner,
                                              const QString &path)
{
    const auto found = content.transcodes.constFind({owner, path});
    return found == content.transcodes.cend() ? nullptr : &*found;
}

QString sessionQuery(const HttpRequest &request)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the sid is left alone.
    // A missing value stays in the query as an empty one.
    return QStringLiteral("?sid=%1&nas=%2")
        .arg(request.queryValue(QStringLiteral("sid")).value_or(QString()),
             request.queryValue(QStringLiteral("nas")).value_or(QString()));
}

} // namespace

HttpResponse rangedMedia(const HttpRequest &request, const QByteArray &bytes, const QString &name)
{
    const qint64 size = bytes.size();
    const std::optional<QByteArray> header = request.header("Range");
    if (!header) {
        return bodyReply(200, bytes, mediaType(name)).withHeader("Accept-Ranges", "bytes");
    }
    const auto range = byteRange(*header, size);
    // An empty file ends here for every range, since no first byte lies below size 0. Past this
    // check the slice holds at least one byte.
    if (!range || range->first >= size || range->first > range->second) {
        HttpResponse refused = HttpResponse::text(416, reasonPhrase(416));
        return refused.withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    }
    return bodyReply(206, bytes.mid(range->first, range->second - range->first + 1), mediaType(name))
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range", "bytes " + QByteArray::number(range->first) + '-'
                                         + QByteArray::number(range->second) + '/' + QByteArray::number(size));
}

std::optional<HttpResponse> renditionPlaylist(const HttpRequest &request, const DeviceContent &content,
                                              const QString &owner, const QString &path)
{
    const std::optional<QString> quality = request.queryValue(QStringLiteral("q"));
    const DeviceContent::Renditions *renditions = renditionsOf(content, owner, path);
    if (!quality || !renditions || !renditions->contains(*quality))
        return std::nullopt;
    // The address is relative to the playlist's own: from ".../film.mp4?q=720" the line "seg0.ts"
    // leads to ".../film.mp4.hls/720/seg0.ts", the form that renditionSegment takes apart.
    const QString prefix = baseName(path) + QStringLiteral(".hls/") + *quality + u'/';
    QStringList lines = QString::fromUtf8(renditions->value(*quality).value(QStringLiteral("index.m3u8")))
                            .split(u'\n');
    for (QString &line : lines) {
        // Tags and blank lines must pass unchanged. The slashes stay unencoded because they
        // separate the quality and the segment from the file name.
        if (!line.isEmpty() && !line.startsWith(u'#'))
            line = QString::fromLatin1(QUrl::toPercentEncoding(prefix + line, "/")) + sessionQuery(request);
    }
    return bodyReply(200, lines.join(u'\n').toUtf8(), mediaType(QStringLiteral("index.m3u8")));
}

std::optional<HttpResponse> renditionSegment(const HttpRequest &request, const DeviceContent &content,
                                             const QString &owner, const QString &path)
{
    // Exactly two parts may follow ".hls/", so "/a/film.mp4.hls/720/seg0.ts" splits into
    // "/a/film.mp4", "720" and "seg0.ts".
    static const QRegularExpression form(QStringLiteral(R"(^(.+)\.hls/([^/]+)/([^/]+)$)"));
    const QRegularExpressionMatch match = form.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    const DeviceContent::Renditions *renditions = renditionsOf(content, owner, match.captured(1));
    if (!renditions)
        return std::nullopt;
    const auto segments = renditions->constFind(match.captured(2));
    if (segments == renditions->cend() || !segments->contains(match.captured(3)))
        return std::nullopt;
    return rangedMedia(request, segments->value(match.captured(3)), match.captured(3));
}

std::optional<nlohmann::ordered_json> renditionPlayList(const DeviceContent &content, const QString &owner,
                                                        const QString &path)
{
    const DeviceContent::Renditions *renditions = renditionsOf(content, owner, path);
    if (!renditions)
        return std::nullopt;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.push_back({{"原画", {0, "?caps=demax&ffmode=3"}}});
    // Index 0 belongs to the source entry, so the renditions count from 1.
    int index = 1;
    // Best quality first, as the device lists them.
    QStringList qualities = renditions->keys();
    // Compared as numbers, because as text "720" would rank above "1080". The two give 1080P with
    // index 1 and 720P with index 2; a name that is no number counts as 0 and goes last.
    std::sort(qualities.begin(), qualities.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &quality : qualities)
        list.push_back({{(quality + u'P').toStdString(), {index++, (QStringLiteral("?q=") + quality).toStdString()}}});
    return list;
}

} // namespace fixture

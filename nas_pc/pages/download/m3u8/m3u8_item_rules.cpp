/*
 * Stateless helpers that turn a captured item's raw fields into what the m3u8 rows show. Numbers
 * that can't be used fall back to a neutral value, such as zero progress or "0 KB/s", rather than
 * an error. Status strings are compared in several functions here, so a new status has to be
 * considered in each of them.
 */
#include "nas_pc/pages/download/m3u8/m3u8_item_rules.h"

#include "nas_core/utils/filesize.h"
#include "nas_file_manager/i18n/strings.h"

#include <QUrl>

#include <cmath>

namespace m3u8_rules {

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

constexpr int kShortNameLength = 40;

// Two digits are the least width, not a limit: 360000 seconds show as 100:00:00.
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// Only the first slash splits: "Download/x/a%20b.mp4" gives "x/a b.mp4". Without a slash the index
// is -1 and mid(0) keeps the whole text. Decoding comes before the cut, so no escape is split.
QString getName(const SdkM3u8Item &item, bool full)
{
    const QString dest = item.dest();
    const qsizetype slash = dest.indexOf(u'/');
    const QString name = QUrl::fromPercentEncoding(dest.mid(slash + 1).toUtf8());
    return full || name.size() <= kShortNameLength ? name : name.left(kShortNameLength) + u"..."_s;
}

QString getDuration(qint64 seconds)
{
    if (seconds < 0)
        return u"00:00:00"_s;
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds % 3600 / 60) + u':' + twoDigits(seconds % 60);
}

double progressRatio(const SdkM3u8Item &item)
{
    const qint64 had = item.hadcount();
    const qint64 total = item.totalcount();
    return had >= 1 && total >= 1 ? std::min(1.0, double(had) / double(total)) : 0;
}

// Adding half the total before dividing rounds to the nearest: 2 of 3 gives (200 + 1) / 3 = 67,
// and 199 of 200 already gives 100.
int progressPercent(const SdkM3u8Item &item)
{
    const qint64 had = item.hadcount();
    const qint64 total = item.totalcount();
    if (had < 1 || total < 1)
        return 0;
    return int(std::min<qint64>(100, (std::min(had, total) * 100 + total / 2) / total));
}

QString getDownloadSpeed(const SdkM3u8Item &item)
{
    const QString still = u"0 KB/s"_s;
    if (item.status() == u"stop" || item.status() == u"pending")
        return still;
    const auto &bitrate = item.bitrate();
    // The JSON shape is checked first, since front() and get need a filled array and a number.
    if (!bitrate.is_array() || bitrate.empty() || !bitrate.front().is_number())
        return still;
    // Bits become bytes, rounded to a tenth, and the later cast drops the fraction: 12345 gives
    // 1543.1, then 1543.
    const double bytes = std::round(bitrate.front().get<double>() / 8 * 10) / 10;
    if (!std::isfinite(bytes) || bytes < 0)
        return still;
    return filesize(qint64(bytes)) + u"/s"_s;
}

QString statusText(const QString &status)
{
    if (status == u"start")
        return t().onlineDownload().underWay();
    if (status == u"stop")
        return t().onlineDownload().stop();
    if (status == u"pending")
        return t().mine().waiting();
    if (status == u"complete")
        return t().onlineDownload().mergeIntoMP4Format();
    if (status == u"done")
        return t().mine().completed();
    if (status == u"error")
        return t().onlineDownload().mistake();
    return {};
}

bool isActiveStatus(const QString &status)
{
    return status == u"start" || status == u"complete" || status == u"pending" || status == u"stop";
}

bool isDoneStatus(const QString &status)
{
    return status == u"done" || status == u"error";
}

QString downloadFolder(const SdkM3u8Item &item)
{
    return item.dest().startsWith(u"Download") ? u"/Download"_s : u"/下载"_s;
}

} // namespace m3u8_rules

/*
 * Derives what the interface shows and where a task's data lies from the fields of an aria2 item,
 * without keeping any state. Names and folders are worked out from the torrent name first or from
 * the path of the first file, using the pieces after the download folder. Paths for removal start
 * from userFolder() and give nothing when a part is missing or not plain, whereas the path for
 * opening falls back to the root.
 */
#include "nas_pc/pages/download/aria2/aria2_task_rules.h"

#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/device_path_names.h"

#include <QFileInfo>

namespace aria2_rules {

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

constexpr int kShortNameLength = 30;

// A name of 30 characters stays whole; one of 31 becomes its first 30 and "...".
QString shortened(const QString &name, bool full)
{
    return full || name.size() <= kShortNameLength ? name : name.left(kShortNameLength) + u"..."_s;
}

// Empty for a task without files; the path tests of the callers then simply do not match.
QString firstFilePath(const SdkAria2ListItem &item)
{
    const QList<SdkAria2FileListItem> files = item.files();
    return files.isEmpty() ? QString() : files.first().path();
}

// The pieces of a file path after the first "/Download" (else "/下载"),
// split at "/"; nothing when the path holds neither.
std::optional<QStringList> piecesAfterDownloadFolder(const QString &path)
{
    // The whole path is searched for "/Download" before "/下载" is tried. The first piece is what
    // follows the folder's name up to the next "/", so "/data/U1000/Download/Show/a.mkv" gives "",
    // "Show" and "a.mkv".
    for (const QString &folder : {u"/Download"_s, u"/下载"_s}) {
        const qsizetype at = path.indexOf(folder);
        if (at >= 0)
            return path.mid(at + folder.size()).split(u'/');
    }
    return std::nullopt;
}

} // namespace

QString getName(const SdkAria2ListItem &item, bool full)
{
    const QString torrentName = item.bittorrent().info().name();
    if (!torrentName.isEmpty())
        return shortened(torrentName, full);
    const QString first = firstFilePath(item);
    // More than two pieces mean that a sub-folder holds the file. "/Download/a.mkv" gives just ""
    // and "a.mkv" and goes on to the file name below.
    if (const auto pieces = piecesAfterDownloadFolder(first); pieces && pieces->size() > 2) {
        const QString suffix = QFileInfo(first).suffix();
        const QString name = pieces->at(1) + (suffix.isEmpty() ? QString() : u'.' + suffix);
        // A doubled "/" after the download folder leaves this piece empty, and a bare extension is
        // no name.
        if (!pieces->at(1).isEmpty())
            return shortened(name, full);
    }
    const QList<SdkAria2FileListItem> files = item.files();
    if (files.isEmpty())
        return item.gid();
    const QString last = files.last().path();
    // Without a "/" lastIndexOf() gives -1, so the cut starts at 0 and keeps the whole path. This
    // name is not shortened in either form.
    return last.mid(last.lastIndexOf(u'/') + 1);
}

double progressRatio(const SdkAria2ListItem &item)
{
    const qint64 total = item.totalLength();
    const qint64 done = item.completedLength();
    if (total <= 0 || done <= 0)
        return 0;
    return std::min(1.0, double(done) / double(total));
}

QString progressText(const SdkAria2ListItem &item)
{
    const qint64 total = item.totalLength();
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With
    // the clamp the text stays within 0% and 100%; 950 of 1000 already gives 10 tenths, hence
    // "100%".
    const qint64 done = std::clamp<qint64>(item.completedLength(), 0, std::max<qint64>(total, 0));
    // Tenths, rounded half up, in integers: 456/1000 gives 5 tenths.
    const qint64 tenths = total > 0 && done > 0 ? (done * 10 + total / 2) / total : 0;
    return QString::number(tenths * 10) + u'%';
}

QColor progressColor(const QString &status)
{
    if (status == u"paused")
        return QColor(0xF5, 0xB8, 0x2E);
    if (status == u"complete")
        return QColor(0x43, 0xCF, 0x7C);
    if (status == u"error" || status == u"removed")
        return QColor(0xFF, 0x4F, 0x4F);
    // Active, waiting and unknown states share this colour.
    return QColor(0x48, 0x87, 0xF8);
}

bool isErrorStatus(const SdkAria2ListItem &item)
{
    const QString status = item.status();
    if (status == u"error")
        return true;
    const qint64 total = item.totalLength();
    // "complete" with 500 of 1000 bytes counts as failed, and so does "complete" with a total of
    // 0.
    return status == u"complete" && (total <= 0 || item.completedLength() != total);
}

QString getStatusName(const QString &status)
{
    if (status == u"active")
        return t().onlineDownload().underWay();
    if (status == u"complete")
        return t().mine().completed();
    if (status == u"waiting")
        return t().mine().waiting();
    if (status == u"paused")
        return t().mine().paused();
    // Takes in "error", "removed" and any state not named above.
    return t().mine().resourceError();
}

std::optional<QString> userFolder(const QString &dir, const QString &uname)
{
    if (uname.isEmpty())
        return std::nullopt;
    const QString marker = u'/' + uname;
    // The "/" after the name keeps user U1000 from matching "/U10001/". For "/data/U1000/下载" the
    // marker is found at 5 and is 6 long, so the folder starts at 12.
    const qsizetype at = dir.indexOf(marker + u'/');
    if (at < 0)
        return std::nullopt;
    QString folder = dir.mid(at + marker.size() + 1);
    // A trailing "/" would leave an empty segment, which plainDevicePath() refuses. A dir that
    // ends at the user's own folder leaves nothing and is refused as well.
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return plainDevicePath(folder);
}

std::optional<QString> removePath(const SdkAria2ListItem &item, const QString &uname)
{
    const QString dir = item.dir();
    const std::optional<QString> folder = userFolder(dir, uname);
    if (!folder)
        return std::nullopt;
    // The result is used for deletion, so the name must be one plain segment: "..", an empty name
    // or one with a "/" gives nothing rather than a path elsewhere.
    const auto inFolder = [&folder](const QString &name) -> std::optional<QString> {
        if (!isPlainName(name))
            return std::nullopt;
        return *folder + u'/' + name;
    };
    const QString torrentName = item.bittorrent().info().name();
    if (!torrentName.isEmpty())
        return inFolder(torrentName);
    const QString first = firstFilePath(item);
    if (first.startsWith(u"[METADATA]"))
        return inFolder(first.mid(first.lastIndexOf(u']') + 1));
    // With the closing "/" the prefix test ends at a folder border, so a neighbour such as "下载2"
    // does not pass for "下载".
    const QString taskDir = dir.endsWith(u'/') ? dir : dir + u'/';
    if (!first.startsWith(taskDir))
        return std::nullopt;
    const QStringList below = first.mid(taskDir.size()).split(u'/');
    // A file directly in the task's folder has no folder of its own.
    return below.size() > 1 ? inFolder(below.first()) : std::nullopt;
}

QString openFolderPath(const SdkAria2ListItem &item, const QString &uname)
{
    QString path = userFolder(item.dir(), uname).value_or(u"/"_s);
    const QString first = firstFilePath(item);
    if (const auto pieces = piecesAfterDownloadFolder(first); pieces && pieces->size() > 2) {
        const QString word = first.contains(u"/下载") ? u"下载"_s : u"Download"_s;
        // Replaces the folder taken from dir with the sub-folder that holds the first file, for
        // example "/Download/Show".
        path = u'/' + word + u'/' + pieces->at(1);
    }
    const SdkAria2Bittorrent torrent = item.bittorrent();
    const QString torrentName = torrent.info().name();
    // A torrent in "single" mode is one file without a folder of its own, so its name is not
    // added.
    if (!torrentName.isEmpty() && torrent.mode() != u"single")
        path += u'/' + torrentName;
    return path;
}

} // namespace aria2_rules

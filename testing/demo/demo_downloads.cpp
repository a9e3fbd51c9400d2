/*
 * Gives the fake device a set of downloads and puts files behind the finished ones. The helpers
 * seed and torrent describe aria2 tasks, which become records stamped with the device's clock,
 * while capture writes its m3u8 records directly as JSON. The two halves are tied together by name
 * alone: a file made by addFinishedFiles must be called exactly what its finished task or capture
 * is called, so rename both together.
 */
#include "testing/demo/demo_downloads.h"

#include "testing/device/aria2_tasks.h"
#include "testing/device/fake_device.h"
#include "testing/device/test_media.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// 64 bits wide because the sizes need it: 5800 MiB is 6,081,740,800 bytes, more than a 32-bit
// integer holds.
constexpr qint64 kMiB = 1024 * 1024;

fixture::Aria2Seed seed(const char *gid, const char *status, const QString &name, qint64 total, qint64 done,
                        qint64 speed = 0)
{
    const QString dir = u"/data/U1000/下载"_s;
    fixture::Aria2Seed task;
    task.gid = QString::fromLatin1(gid);
    task.status = QString::fromLatin1(status);
    task.dir = dir;
    task.files = {dir + u'/' + name};
    task.totalLength = total;
    task.completedLength = done;
    task.speed = speed;
    return task;
}

fixture::Aria2Seed torrent(const char *gid, const char *status, const QString &name, qint64 total, qint64 done,
                           qint64 speed = 0)
{
    // Starts as a single-file task, then has its file list replaced by two episodes inside a
    // folder of the torrent's name, such as "Open Movie Collection/Open Movie Collection E01.mkv"
    // below the download folder.
    fixture::Aria2Seed task = seed(gid, status, name, total, done, speed);
    task.torrentName = name;
    const QString folder = task.dir + u'/' + name + u'/' + name;
    task.files = {folder + u" E01.mkv"_s, folder + u" E02.mkv"_s};
    return task;
}

Json capture(const QString &dest, const char *status, int had, int total, int duration, qint64 bitrate)
{
    // The destination is percent-encoded with its slashes kept, so "Download/News clip.mp4"
    // becomes "Download/News%20clip.mp4". The source address holds the name as it is.
    return Json{{"source", ("https://video.example/" + dest.toStdString() + "/index.m3u8")},
                {"dest", QString::fromLatin1(QUrl::toPercentEncoding(dest, "/")).toStdString()},
                {"status", status},
                {"duration", duration},
                {"hadcount", had},
                {"totalcount", total},
                {"bitrate", Json::array({bitrate})}};
}

// What the finished downloads left in the user's download folder, so that
// their folder buttons open a folder that holds them.
void addFinishedFiles(fixture::DeviceContent &content)
{
    const QString owner = u"U1000"_s;
    const QString folder = u"/下载"_s;
    // Empty without a test clip; the videos then get a short text, so that the files still exist
    // and are not empty.
    const QByteArray clip = fixture::test_media::clipBytes();
    content.addFolder(owner, folder);
    for (const QString &video : {u"Concert live recording.mp4"_s, u"Lecture on astronomy.mp4"_s})
        content.addFile(owner, folder + u'/' + video, clip.isEmpty() ? QByteArray("Demo video\n") : clip);
    const QStringList songs = fixture::test_media::songNames();
    // The list is checked first because first() must not be called on an empty one. Having no
    // songs and having a song without bytes both end in the placeholder text.
    const QByteArray song = songs.isEmpty() ? QByteArray() : fixture::test_media::songBytes(songs.first());
    content.addFile(owner, folder + u"/podcast-episode-42.mp3"_s, song.isEmpty() ? QByteArray("Demo song\n") : song);
    // The client opens a multi-file torrent's folder with its name appended to
    // the first file's sub-folder, so the episodes lie one level further down.
    const QString collection = folder + u"/Open Movie Collection/Open Movie Collection"_s;
    // Both folder levels are added, parent first. The first episode ends up at "Open Movie
    // Collection/Open Movie Collection/Open Movie Collection E01.mkv" below the download folder.
    content.addFolder(owner, folder + u"/Open Movie Collection"_s);
    content.addFolder(owner, collection);
    for (const QString &episode : {u" E01.mkv"_s, u" E02.mkv"_s})
        content.addFile(owner, collection + u"/Open Movie Collection"_s + episode,
                        clip.isEmpty() ? QByteArray("Demo video\n") : clip);
}

} // namespace

void seedDemoDownloads(fixture::FakeDevice &device)
{
    // Read once, so that all tasks start from the same moment.
    const std::chrono::milliseconds now = device.server().clock().now();
    // Only the active tasks have a speed, and the complete ones have equal total and completed
    // lengths; keep this when adding a task.
    const std::vector<fixture::Aria2Seed> tasks{
        torrent("d000000000000001", "active", u"Nature Documentary Series"_s, 2048 * kMiB, 300 * kMiB, 6 * kMiB),
        seed("d000000000000002", "active", u"ubuntu-24.04-desktop-amd64.iso"_s, 5800 * kMiB, 1200 * kMiB, 9 * kMiB),
        seed("d000000000000003", "waiting", u"linux-firmware.tar.xz"_s, 420 * kMiB, 0),
        seed("d000000000000004", "paused", u"holiday-video-2023.mp4"_s, 900 * kMiB, 610 * kMiB),
        torrent("d000000000000005", "complete", u"Open Movie Collection"_s, 3100 * kMiB, 3100 * kMiB),
        seed("d000000000000006", "error", u"broken-link-archive.zip"_s, 120 * kMiB, 12 * kMiB),
        seed("d000000000000007", "complete", u"podcast-episode-42.mp3"_s, 64 * kMiB, 64 * kMiB),
    };
    for (const fixture::Aria2Seed &task : tasks)
        device.content().aria2Tasks.append(fixture::aria2TaskRecord(task, now));

    // This replaces the list of captures, whereas the aria2 tasks above are appended to theirs.
    // Captures that are "complete" or "done" have equal counts, such as 410 of 410.
    device.content().m3u8Streams = {
        capture(u"下载/Cooking show episode 12.mp4"_s, "start", 140, 320, 2710, 2'400'000),
        capture(u"下载/Conference keynote.mp4"_s, "pending", 0, 540, 3725, 4'000'000),
        capture(u"Download/Travel vlog in the mountains.mp4"_s, "stop", 88, 200, 1204, 1'800'000),
        capture(u"下载/Concert live recording.mp4"_s, "complete", 410, 410, 5400, 5'000'000),
        capture(u"下载/Lecture on astronomy.mp4"_s, "done", 300, 300, 3600, 3'000'000),
        capture(u"Download/News clip.mp4"_s, "error", 12, 90, 300, 1'000'000),
    };
    addFinishedFiles(device.content());
}

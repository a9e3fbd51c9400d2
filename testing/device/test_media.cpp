/*
 * Reads media files from a folder fixed at build time and puts them into a user's space, with
 * stills and HLS renditions beside them. Files are read anew on each call, and one that cannot be
 * opened gives empty bytes rather than an error, so the functions that add media check for that
 * first.
 */
#include "testing/device/test_media.h"

#include "testing/device/device_content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fixture::test_media {

namespace {

QString mediaFolder()
{
    return QStringLiteral(NAS_TEST_MEDIA_DIR);
}

QByteArray mediaBytes(const QString &relativePath)
{
    QFile file(mediaFolder() + u'/' + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The still of a video: its name with ".jpg" in place of its extension.
QString stillName(const QString &video)
{
    // Only the part after the last dot is replaced: "Sample 1080p.mkv" gives "Sample 1080p.jpg".
    return video.section(u'.', 0, -2) + QStringLiteral(".jpg");
}

QStringList renditionQualities()
{
    return {QStringLiteral("720"), QStringLiteral("360")};
}

} // namespace

QStringList songNames()
{
    return {QStringLiteral("Morning Light.mp3"), QStringLiteral("River Song.mp3"), QStringLiteral("Night Drive.mp3")};
}

QByteArray songBytes(const QString &song)
{
    return mediaBytes(song);
}

int songSeconds(const QString &song)
{
    // Any name other than the first song's gives 2, a name not in the list too.
    return song == songNames().first() ? 3 : 2;
}

QByteArray clipBytes()
{
    return mediaBytes(clipName);
}

void addClipStillTo(DeviceContent &content)
{
    content.addStill(mediaBytes(clipName), mediaBytes(stillName(clipName)));
}

bool available()
{
    // The stamp stands for the whole set; the media themselves are not looked at.
    return QFileInfo::exists(mediaFolder() + QStringLiteral("/stamp"));
}

QString missingReason()
{
    return QStringLiteral("the test media are missing from ") + mediaFolder()
         + QStringLiteral(": install ffmpeg (scripts/install-deps) and build again");
}

bool addTo(DeviceContent &content, const QString &owner)
{
    // Checked before the first change, so that false leaves the content untouched.
    if (!available())
        return false;
    content.addFolder(owner, musicFolder);
    for (const QString &song : songNames())
        content.addFile(owner, musicFolder + u'/' + song, mediaBytes(song));
    content.addFolder(owner, videoFolder);
    const QString clipPath = videoFolder + u'/' + clipName;
    content.addFile(owner, clipPath, mediaBytes(clipName));
    addClipStillTo(content);
    DeviceContent::Renditions renditions;
    for (const QString &quality : renditionQualities()) {
        const QDir folder(mediaFolder() + QStringLiteral("/hls/") + quality);
        // The inner key is the bare file name, without "hls/" and the quality. A folder with no
        // files leaves its quality out of the map.
        for (const QString &name : folder.entryList(QDir::Files))
            renditions[quality][name] = mediaBytes(QStringLiteral("hls/") + quality + u'/' + name);
    }
    // Filed under owner and path: the same clip at another path gets no renditions from this.
    content.transcodes[{owner, clipPath}] = renditions;
    return true;
}

bool addFullHdClipTo(DeviceContent &content, const QString &owner)
{
    // The file's own bytes decide here, not the stamp.
    const QByteArray bytes = mediaBytes(fullHdClipName);
    if (bytes.isEmpty())
        return false;
    content.addFolder(owner, videoFolder);
    content.addFile(owner, videoFolder + u'/' + fullHdClipName, bytes);
    content.addStill(bytes, mediaBytes(stillName(fullHdClipName)));
    return true;
}

} // namespace fixture::test_media

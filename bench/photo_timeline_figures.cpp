/*
 * Measures the photo grid with a large album: the time from the reply's bytes to the first painted
 * frame, the slowest scroll step and the resident memory at the end. The made-up reply is decoded
 * twice, first to give the fake device a picture for each path, then inside the timed part, where
 * the result goes into the repository the grid was built on. Signing in, filling the device and
 * showing the empty view come before the clock starts, so none of them counts.
 */
#include "photo_timeline_figures.h"

#include "elapsed_ms.h"

#include "connected_sdk_support.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/photo/photo_grid_view.h"
#include "nas_pc/pages/photo/remote_repository.h"
#include "testing/demo/demo_album.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <iostream>
#include <string>

namespace {

// The album reply of the device: paths and times compressed against the
// entry before, several photos a day going back in time.
QByteArray albumReply(int photos)
{
    std::string paths, times, types, livps, durations;
    QString previousPath, previousTime;
    const auto compressed = [](const QString &text, const QString &previous) {
        qsizetype shared = 0;
        // Counts the leading characters shared with the previous text. The first two times are
        // "2024-12-01 20:00:00" and "2024-12-01 18:53:20", which share 11 characters, so the
        // second is written as "11|18:53:20".
        while (shared < text.size() && shared < previous.size() && text[shared] == previous[shared])
            ++shared;
        return (shared == 0 ? text : QString::number(shared) + u'|' + text.mid(shared)).toStdString();
    };
    const QDateTime start(QDate(2024, 12, 1), QTime(20, 0));
    for (int i = 0; i < photos; ++i) {
        const bool video = i % 23 == 0;
        const QString path = QStringLiteral("/Photos/Backup/Phone %1/IMG_%2.%3")
                                 .arg(i % 3)
                                 .arg(i, 6, 10, QChar(u'0'))
                                 .arg(video ? u"mp4" : u"jpg");
        // Steps of 4000 seconds give about 21 photos a day. Widening i first keeps the product
        // from overflowing an int in very large albums.
        const QString time = start.addSecs(-qint64(i) * 4000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const char *separator = i == 0 ? "" : ",";
        // The inner parentheses make a std::string first; without them two character pointers
        // would be added, which does not compile.
        paths += separator + ("\"" + compressed(path, previousPath) + "\"");
        times += separator + ("\"" + compressed(time, previousTime) + "\"");
        types += separator + std::string(video ? "\"VIDEO\"" : "\"PIC\"");
        livps += separator + std::string(i % 40 == 7 ? "true" : "false");
        durations += separator + std::to_string(video ? 75 : 0);
        previousPath = path;
        previousTime = time;
    }
    // The body is joined as plain text, which works because none of the values holds a quote or
    // backslash that would need escaping.
    const std::string body = R"({"status":true,"msg":"","data":{"absolute_pathL":[)" + paths + R"(],"create_timeL":[)"
                           + times + R"(],"file_typeL":[)" + types + R"(],"has_livpL":[)" + livps
                           + R"(],"durationL":[)" + durations + "]}}";
    return QByteArray::fromStdString(body);
}

qint64 residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives this value in kB after the label, so a line with 204800 kB yields 200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

} // namespace

int reportPhotoTimelineFigures(int argc, char **argv, int photos)
{
    QApplication app(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.signIn();
    const QByteArray body = albumReply(photos);
    // Every picture of the album on the device, sharing one drawn JPEG.
    fixture::DeviceContent &content = sdk.nas().device().content();
    const QByteArray picture = demoAlbumPicture(1);
    // Taking the paths from the decoded album stores the pictures under exactly the names the
    // grid's album will hold.
    const SdkPhotoAlbum paths = SdkPhotoAlbum::decodeReply(body).data();
    for (qsizetype i = 0; i < paths.size(); ++i)
        content.space(QStringLiteral("U1000")).insert(paths.pathAt(i), {paths.pathAt(i), false, picture});

    RemoteRepository repository;
    PhotoGridView view(repository);
    view.resize(1080 - 200, 720 - 140); // the section's room in the smallest window
    view.show();
    QApplication::processEvents();

    // From the reply's arrival to the first painted frame.
    QElapsedTimer ready;
    ready.start();
    const SdkPhotoAlbum album = SdkPhotoAlbum::decodeReply(body).data();
    repository.items.update([&album](SdkPhotoAlbum &items) { items = album; });
    repository.updateGroupItems();
    view.viewport()->repaint();
    const double readyMs = msSince(ready);

    QScrollBar *bar = view.verticalScrollBar();
    double longestFrame = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(value);
        // Only the scroll and its synchronous repaint are timed; events handled in the pause below
        // stay out of the frame's figure.
        view.viewport()->repaint();
        longestFrame = std::max(longestFrame, msSince(frame));
        // Thumbnails of the tiles in view arrive between frames.
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < 4)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // Memory is read after the whole scroll and includes the fake device's content, which lives in
    // this same process.
    std::cout << "photo_timeline photos=" << photos << " ready_ms=" << qRound(readyMs)
              << " scroll_max_frame_ms=" << qRound(longestFrame) << " rss_mib=" << residentMiB() << std::endl;
    return 0;
}

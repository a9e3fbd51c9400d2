/*
 * Plays a full HD clip served by an in-process fake device and times three waits: for the first
 * frame, for a picture after a seek, and for a change of audio track. Each wait polls a condition
 * while events run, and the frame conditions read a counter that the view's signal raises. The
 * steps run in a fixed order on one player, since the seek relies on playback having moved on.
 */
#include "video_figures.h"

#include "nas_core/media/media_player.h"
#include "nas_core/media/media_video_view.h"
#include "testing/device/fake_device.h"
#include "testing/device/test_media.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <iostream>

namespace {

// Milliseconds until `done` holds (events processed meanwhile), or -1 after 20 s.
qint64 millisecondsUntil(const std::function<bool()> &done)
{
    // Starts when the wait does, so time spent inside the player call just before it is not
    // counted. A condition that already holds returns at once, without running events.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20'000)
            return -1;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return clock.elapsed();
}

} // namespace

int reportVideoFigures(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace fixture;
    FakeDevice device;
    const QString phone = QStringLiteral("13900000002");
    device.state().addUser({phone, QStringLiteral("owner"), QString(), true});
    const QString sid = device.state().openSession(phone);
    if (!test_media::addFullHdClipTo(device.content(), QStringLiteral("owner"))) {
        std::cerr << "video: " << test_media::missingReason().toStdString() << "\n";
        return 1;
    }
    const auto listening = device.listenWired();
    if (!listening)
        return 1;
    QUrl address(QStringLiteral("http://") + listening->authority() + QStringLiteral("/hollvue/media/play/owner")
                 + test_media::videoFolder + u'/' + test_media::fullHdClipName);
    address.setQuery(QStringLiteral("sid=%1&nas=%2").arg(sid, QString::fromLatin1(FakeDevice::defaultSerial)));

    // The render API draws through the view: on the GPU where a context can
    // be made, else in software.
    MediaPlayer player(MediaPlayer::Options{.video = true, .drawWhenHeadless = true});
    // Declared after the player, so it is destroyed first and never outlives the object it points
    // to.
    MediaVideoView view(&player);
    view.resize(960, 540);
    view.show();
    int frames = 0;
    QObject::connect(&view, &MediaVideoView::frameReady, [&frames] { ++frames; });

    player.open(address);
    const qint64 firstFrame = millisecondsUntil([&] { return frames > 0; });
    // Past 2.5 s the old position lies outside the 1.0 to 1.5 s window awaited below, so it cannot
    // pass for a finished seek.
    millisecondsUntil([&] { return player.position() > 2.5; });

    // The seek also needs a frame beyond this count, so a position that jumps before a picture
    // arrives does not end the wait.
    const int framesBeforeSeek = frames;
    player.seek(1.0);
    const qint64 seek = millisecondsUntil(
        [&] { return player.position() >= 1.0 && player.position() < 1.5 && frames > framesBeforeSeek; });

    const MediaTrack second = player.tracks().audio.value(3);
    player.selectAudioTrack(second);
    const qint64 trackSwitch = millisecondsUntil(
        [&] { return player.selectedTracks().audio && player.selectedTracks().audio->id == second.id; });

    // A column of -1 means that wait ran out; the line is still printed and the exit code stays 0.
    std::cout << "video first_frame_ms=" << firstFrame << " seek_ms=" << seek << " track_switch_ms=" << trackSwitch
              << (view.usesOpenGl() ? " render=gpu" : " render=software") << std::endl;
    return 0;
}

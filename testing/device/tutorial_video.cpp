/*
 * Draws a tiny video and a matching cover in code, without reading any file, and serves both
 * through GET routes that build them anew for each request.
 */
#include "testing/device/tutorial_video.h"

#include "testing/device/fake_device.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace fixture {

QByteArray tutorialVideo()
{
    constexpr int width = 160, height = 90, frames = 20;
    // The sizes repeat the constants above and must change with them; 20 frames at 10 per second
    // last two seconds.
    QByteArray video = QByteArrayLiteral("YUV4MPEG2 W160 H90 F10:1 Ip A1:1 C420jpeg\n");
    for (int frame = 0; frame < frames; ++frame) {
        video += QByteArrayLiteral("FRAME\n");
        const int barStart = frame * width / frames;
        QByteArray luma(width * height, char(40));
        for (int y = 0; y < height; ++y) {
            // The bar is 40 pixels wide and cut off at the right edge: frame 10 fills columns 80
            // to 119, frame 19 only 152 to 159.
            for (int x = barStart; x < std::min(width, barStart + width / 4); ++x)
                luma[y * width + x] = char(200);
        }
        video += luma;
        // Each chroma plane has half the width and height, so 3600 bytes follow the 14400 of luma.
        video += QByteArray(width * height / 4, char(150)); // blue-ish chroma
        video += QByteArray(width * height / 4, char(110));
    }
    return video;
}

QByteArray tutorialCover()
{
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(40, 40, 40));
    QPainter painter(&picture);
    // A quarter of the width, like the bar in frame 0, at twice the video's size.
    painter.fillRect(0, 0, 80, 180, QColor(200, 200, 200));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

void registerTutorialVideo(FakeDevice &device)
{
    device.server().route("GET", QStringLiteral("/extension/video_first.jpg"), [](const HttpRequest &) {
        HttpResponse response;
        response.body = tutorialCover();
        return response.withHeader("Content-Type", "image/jpeg");
    });
    device.server().route("GET", QStringLiteral("/extension/tutorial.y4m"), [](const HttpRequest &) {
        HttpResponse response;
        response.body = tutorialVideo();
        return response.withHeader("Content-Type", "video/x-yuv4mpeg");
    });
}

} // namespace fixture

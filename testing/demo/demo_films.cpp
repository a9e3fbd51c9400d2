/*
 * Fills the device's content with a generated film library and the files it refers to.
 * seedDemoFilms builds the library, draws a JPEG for each picture it lists, then puts the test
 * clip behind the playable records in the owner's space. Favourites and scrape sources come last.
 * Pictures depend only on a running seed, so the same list of pictures gives the same images.
 */
#include "testing/demo/demo_films.h"

#include "testing/device/fake_device.h"
#include "testing/device/test_media.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDemoFilms = 280;
constexpr int kDemoSeries = 30;

// A poster (2:3) or backdrop (16:9) of soft colour bands and a few discs, in
// the colours of `seed`; titles are drawn by the client over it.
QByteArray filmPicture(uint seed, bool backdrop)
{
    const QSize size = backdrop ? QSize(480, 270) : QSize(200, 300);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Each seed turns the hue by 53 degrees: seed 1 gives 53, seed 7 gives 371 % 360 = 11.
    const int hue = int(seed * 53 % 360);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 140, 90));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 200));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (uint disc = 0; disc < 4; ++disc) {
        // Scatters the discs without a random generator. For seed 1 and disc 0, mix is 7919, so on
        // a poster the centre is x = 7919 % 200 = 119, y = 1131 % 300 = 231, and the radius is 20
        // + 19 = 39.
        const uint mix = seed * 7919 + disc * 104729;
        painter.setBrush(QColor::fromHsv(int((hue + 90 + disc * 25) % 360), 120, 240, 110));
        const int radius = 20 + int(mix % 50);
        painter.drawEllipse(QPoint(int(mix % uint(size.width())), int(mix / 7 % uint(size.height()))), radius, radius);
    }
    painter.fillRect(QRect(0, size.height() * 3 / 4, size.width(), size.height() / 4), QColor(0, 0, 0, 70));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

} // namespace

void seedDemoFilms(fixture::FakeDevice &device, const QString &owner)
{
    fixture::DeviceContent &content = device.content();
    content.filmLibrary = fixture::FilmLibrary::generated(kDemoFilms, kDemoSeries, 2026);
    uint seed = 0;
    for (const fixture::FilmLibrary::Picture &picture : content.filmLibrary.pictures())
        content.addFile(fixture::FilmLibrary::pictureSpace, picture.path, filmPicture(++seed, picture.backdrop));
    // Every film and episode plays: each file is the test clip (one shared copy).
    const QByteArray clip = fixture::test_media::clipBytes();
    for (const fixture::FilmLibrary::Json &record : std::as_const(content.filmLibrary.records)) {
        // Records of another ftype get no file, and without a clip none does: the library is then
        // listed with no film files behind it.
        if (record.value("ftype", 0) != 2 || clip.isEmpty())
            continue;
        const QString path = QString::fromStdString(record.value("absolute_path", std::string()));
        // Adds the parents from the inside out: for "/Movies/A/a.mkv" first "/Movies/A", then
        // "/Movies", ending when the path is used up.
        for (QString folder = path.section(u'/', 0, -2); !folder.isEmpty(); folder = folder.section(u'/', 0, -2))
            content.addFolder(owner, folder);
        content.addFile(owner, path, clip);
    }
    // Ids 3, 8, 13 and so on up to 78: 16 favourites.
    for (qint64 id = 3; id < 80; id += 5)
        content.favoriteFilms.append(id);
    const qint64 now = device.server().clock().now().count();
    content.scrapeSources = {
        fixture::DeviceContent::Json{{"task_id", content.nextId()}, {"absolute_path", "/Movies"}, {"name", "Movies"}, {"status", 3},
                      {"storage_type", "local"}, {"video_count", kDemoFilms}, {"scrape_count", kDemoFilms}},
        // Started with the demo: it waits, then scans for a while.
        fixture::DeviceContent::Json{{"task_id", content.nextId()}, {"absolute_path", "/TV Shows"}, {"name", "TV Shows"},
                      {"status", 0}, {"storage_type", "local"}, {"video_count", 240}, {"scrape_count", 0},
                      {"started_ms", now}},
    };
}

/*
 * Draws landscapes from a seed and fills one owner's backup folders with them. seedDemoAlbum
 * registers the folders and phones, then plans every shot from a single random sequence, renders
 * the plan in parallel and stores the results in order. Randomness for the plan stays in the
 * serial part, and each picture has its own generator, so thread timing cannot change the outcome.
 */
#include "testing/demo/demo_album.h"

#include "testing/device/device_content.h"
#include "testing/device/exif_date.h"
#include "testing/device/test_media.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentMap>

using namespace Qt::StringLiterals;

namespace {

const QStringList &demoPhones()
{
    static const QStringList phones{u"iPhone 15"_s, u"Mate 60"_s, u"Pixel 8"_s};
    return phones;
}

const QString backupFolder = u"/Photos/Backup"_s;

} // namespace

// The picture is 4:3, so a width of 800 gives a height of 600. The width must be at least 6,
// because the hills advance by a sixth of it and a step of zero would never end.
QByteArray demoAlbumPicture(int seed, int width)
{
    // The unsigned product wraps around, and since the factor is odd, different seeds still give
    // different generator seeds.
    QRandomGenerator random(quint32(seed) * 2654435761u);
    const int height = width * 3 / 4;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int hue = random.bounded(360);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 90, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 60, 255));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 140, 255));
    const int sun = width / 8 + random.bounded(width / 10);
    painter.drawEllipse(QPoint(random.bounded(width), height / 4 + random.bounded(height / 6)), sun, sun);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        hills.moveTo(0, height);
        // At height 600 the three bases lie at 300, 375 and 450. Each later layer is darker and is
        // painted over the ones before it, so it looks nearer.
        const int base = height / 2 + layer * height / 8;
        for (int x = 0; x <= width; x += width / 6)
            hills.lineTo(x, base - random.bounded(height / 4));
        hills.lineTo(width, height);
        hills.closeSubpath();
        painter.setBrush(QColor::fromHsv((hue + 90 + layer * 25) % 360, 120 + layer * 30, 200 - layer * 50));
        painter.drawPath(hills);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

void seedDemoAlbum(fixture::DeviceContent &content, const QString &owner, int count)
{
    QRandomGenerator random(20261215);
    content.addFolder(owner, u"/Photos"_s);
    content.addFolder(owner, backupFolder);
    for (const QString &phone : demoPhones()) {
        content.addFolder(owner, backupFolder + u'/' + phone);
        content.terminals.append(fixture::DeviceContent::Json{
            {"file_name", phone.toStdString()}, {"absolute_path", (backupFolder + u'/' + phone).toStdString()}});
    }
    // Empty when there is no test clip, and then no picture gets a motion part. Otherwise pictures
    // 7, 47, 87 and so on get one.
    const QByteArray motion = fixture::test_media::clipBytes();
    struct Shot
    {
        int made;
        QString path;
        QDateTime time;
    };
    // Days from late 2021 to late 2024, a few pictures on each.
    QList<Shot> shots;
    QDateTime taken(QDate(2021, 9, 4), QTime(9, 0));
    for (int made = 0; made < count;) {
        // A burst is 1 to 7 pictures, cut short once `count` is reached.
        const int burst = 1 + random.bounded(7);
        for (int shot = 0; shot < burst && made < count; ++shot, ++made) {
            // Integer division keeps a phone for a run of pictures: 0 to 14 go to the first, 15 to
            // 28 to the second, 29 to 42 to the third, and 43 starts over.
            const QString phone = demoPhones()[made * 7 / 100 % demoPhones().size()];
            shots.append({made, u"%1/%2/IMG_%3.jpg"_s.arg(backupFolder, phone).arg(1000 + made),
                          taken.addSecs(shot * (600 + random.bounded(3600)))});
        }
        taken = taken.addDays(1 + random.bounded(20)).addSecs(random.bounded(8) * 1800);
    }
    // Large enough for the viewer to show them sharp; drawn on every core.
    const QList<QByteArray> pictures = QtConcurrent::blockingMapped(
        shots, [](const Shot &shot) { return fixture::withExifDate(demoAlbumPicture(shot.made, 800), shot.time); });
    for (qsizetype i = 0; i < shots.size(); ++i) {
        const Shot &shot = shots[i];
        content.addFile(owner, shot.path, pictures[i]);
        // Set after addFile so that the listed time agrees with the Exif time.
        content.space(owner)[shot.path].modifyTime = shot.time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // Every fortieth picture is a live photo when the test clip is there.
        if (shot.made % 40 == 7 && !motion.isEmpty())
            content.addFile(owner, shot.path + u".livp.mov"_s, motion);
    }
}

#include "testing/demo/demo_files.h"

#include "testing/device/device_content.h"
#include "testing/device/test_media.h"
#include "testing/device/zip_archive.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QString kOwner = u"U1000"_s;

// A time in 2021-2024 that depends only on `index`.
QString demoTime(int index)
{
    const QDateTime start(QDate(2021, 1, 4), QTime(9, 0));
    return start.addSecs(qint64(index) * 293 * 60).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Each entry takes the next time of the sequence that `index` counts.
void addFile(fixture::DeviceContent &content, const QString &path, QByteArray bytes, int &index)
{
    content.space(kOwner).insert(path, fixture::DeviceFile{path, false, std::move(bytes), demoTime(index++)});
}

void addFolder(fixture::DeviceContent &content, const QString &path, int &index)
{
    content.space(kOwner).insert(path, fixture::DeviceFile{path, true, {}, demoTime(index++)});
}

// A small picture of stripes in the colours of `seed`, encoded as `format`.
QByteArray picture(int seed, const char *format)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 47 % 360, 120, 230));
    QPainter painter(&image);
    for (int stripe = 0; stripe < 6; ++stripe)
        painter.fillRect(stripe * 28, 0, 14, 120, QColor::fromHsv((seed * 47 + stripe * 30) % 360, 200, 180));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Bytes that stand in for a file of this kind: text for text formats, a
// repeated pattern of the given size otherwise.
QByteArray filler(const QString &name, int size)
{
    QByteArray bytes = (u"Demo file "_s + name + u'\n').toUtf8();
    while (bytes.size() < size)
        bytes += bytes;
    return bytes.left(std::max<qsizetype>(size, 1));
}

void seedDocuments(fixture::DeviceContent &content, int &index)
{
    addFolder(content, u"/Documents"_s, index);
    const QStringList documents{u"Annual report.pdf"_s, u"Manual.pdfx"_s, u"Letter.doc"_s,   u"Contract.docx"_s,
                                u"Budget.xls"_s,         u"Sales 2024.xlsx"_s, u"Pitch.ppt"_s, u"Roadmap.pptx"_s,
                                u"Notes.txt"_s,          u"Contacts.csv"_s, u"Home page.html"_s, u"Style.css"_s,
                                u"Invoice.eml"_s,        u"Logo.eps"_s,      u"Font.ttf"_s,    u"Installer.apk"_s,
                                u"Subtitles.srt"_s,      u"会议纪要.docx"_s,  u"readme"_s};
    for (const QString &name : documents)
        addFile(content, u"/Documents/"_s + name, filler(name, 2'000 + index * 137), index);
    // A few levels down.
    QString folder = u"/Documents/Projects"_s;
    for (const QString &level : {u"2024"_s, u"Q3"_s, u"Kitchen renovation"_s, u"Quotes"_s}) {
        addFolder(content, folder, index);
        addFile(content, folder + u"/Summary.txt"_s, filler(level, 600), index);
        folder += u'/' + level;
    }
    addFolder(content, folder, index);
    addFile(content, folder + u"/Carpenter.pdf"_s, filler(u"Carpenter"_s, 40'000), index);
    addFolder(content, u"/Documents/Empty folder"_s, index);
}

// The fake device's own placeholder files would show the demo as broken:
// its two photos are drawn, and its film, which no player reads, goes.
void replacePlaceholders(fixture::DeviceContent &content, int &index)
{
    for (const QString &photo : {u"/Photos/a.jpg"_s, u"/Photos/b.jpg"_s})
        addFile(content, photo, picture(index, "JPG"), index);
    content.space(kOwner).remove(u"/Movies/film.mp4"_s);
}

void seedPictures(fixture::DeviceContent &content, int &index)
{
    addFolder(content, u"/Pictures"_s, index);
    addFolder(content, u"/Pictures/Holiday"_s, index);
    for (int i = 1; i <= 24; ++i)
        addFile(content, u"/Pictures/Holiday/IMG_%1.jpg"_s.arg(1000 + i), picture(i, "JPG"), index);
    const QList<std::pair<QString, const char *>> drawn{{u"Sunset.jpeg"_s, "JPG"}, {u"Diagram.png"_s, "PNG"},
                                                        {u"Scan.bmp"_s, "BMP"},    {u"Sticker.gif"_s, "PNG"},
                                                        {u"Banner.webp"_s, "PNG"}};
    for (const auto &[name, format] : drawn)
        addFile(content, u"/Pictures/"_s + name, picture(index, format), index);
    // Formats the demo cannot draw keep placeholder bytes; the list shows their icons.
    for (const QString &name : {u"Phone.heic"_s, u"Phone.heif"_s, u"Camera.raw"_s, u"Print.tiff"_s, u"Layers.psd"_s,
                                u"Icon.svg"_s})
        addFile(content, u"/Pictures/"_s + name, filler(name, 30'000), index);
}

void seedMedia(fixture::DeviceContent &content, int &index)
{
    addFolder(content, u"/Music"_s, index);
    // Real songs and a real clip where ffmpeg made them at build time; the
    // other formats (for their icons) do not play, so they live apart.
    fixture::test_media::addTo(content, kOwner);
    addFolder(content, u"/Music/Formats"_s, index);
    for (const QString &extension : {u"mp3"_s, u"flac"_s, u"wav"_s, u"ogg"_s, u"ape"_s, u"aac"_s, u"m4a"_s, u"wma"_s,
                                     u"mid"_s, u"midi"_s, u"ac3"_s, u"eac3"_s, u"dts"_s, u"dca"_s, u"pcm"_s, u"3gp"_s})
        addFile(content, u"/Music/Formats/Track %1.%2"_s.arg(index).arg(extension), filler(extension, 120'000), index);
    addFolder(content, u"/Videos"_s, index);
    // Each video name holds the real clip where there is one (the player reads
    // the container, not the name), so that every video of the demo plays,
    // from the files as from the photo album.
    const QByteArray clip = fixture::test_media::clipBytes();
    for (const QString &extension : {u"mp4"_s, u"mkv"_s, u"avi"_s, u"mov"_s, u"wmv"_s, u"flv"_s, u"m4v"_s, u"rmvb"_s,
                                     u"mpeg"_s, u"vob"_s, u"m2ts"_s, u"ts"_s})
        addFile(content, u"/Videos/Clip %1.%2"_s.arg(index).arg(extension),
                clip.isEmpty() ? filler(extension, 250'000) : clip, index);
}

void seedArchives(fixture::DeviceContent &content, int &index)
{
    addFolder(content, u"/Archives"_s, index);
    QList<fixture::ZipEntry> album{{u"Album/"_s, {}}, {u"Album/Read me.txt"_s, "Photos from the trip.\n"}};
    for (int i = 1; i <= 6; ++i)
        album.append({u"Album/Photo %1.jpg"_s.arg(i), picture(100 + i, "JPG")});
    addFile(content, u"/Archives/Trip photos.zip"_s, fixture::writeZip(album), index);
    addFile(content, u"/Archives/Letters.zip"_s,
            fixture::writeZip({{u"2023/January.txt"_s, "Dear all,\n"}, {u"2023/February.txt"_s, "Hello again,\n"},
                               {u"Index.txt"_s, "Two letters.\n"}}),
            index);
    // Not an archive the device can read: its extraction fails.
    addFile(content, u"/Archives/Old backup.rar"_s, filler(u"rar"_s, 8'000), index);
}

void seedLargeFolder(fixture::DeviceContent &content, int &index)
{
    addFolder(content, u"/Large folder"_s, index);
    for (int i = 1; i <= 4'990; ++i)
        addFile(content, u"/Large folder/Entry %1.txt"_s.arg(i, 4, 10, QChar(u'0')), filler(QString::number(i), 64 + i % 500),
                index);
    for (int i = 1; i <= 10; ++i)
        addFolder(content, u"/Large folder/Folder %1"_s.arg(i, 2, 10, QChar(u'0')), index);
}

} // namespace

void seedDemoFiles(fixture::DeviceContent &content)
{
    int index = 0;
    seedDocuments(content, index);
    replacePlaceholders(content, index);
    seedPictures(content, index);
    seedMedia(content, index);
    seedArchives(content, index);
    seedLargeFolder(content, index);
    // Hidden by the file browser: the capture folder always, the camera folder
    // by the device's switch (the robot's folder comes with its messages).
    for (const QString &hidden : {u"/m3u8"_s, u"/Camera_Record"_s})
        addFolder(content, hidden, index);
    content.plugUsb({u"sdb"_s, u"SanDisk Ultra"_s, {{u"sdb1"_s, u"Travel"_s}, {u"sdb2"_s, u"Backup"_s}}});
    const QString usb = fixture::DeviceContent::usbSpace;
    content.addFolder(usb, u"/sdb1/Maps"_s);
    content.addFile(usb, u"/sdb1/Maps/Route.pdf"_s, filler(u"Route"_s, 12'000));
    content.addFile(usb, u"/sdb1/Boarding pass.png"_s, picture(7, "PNG"));
    content.addFile(usb, u"/sdb2/Phone backup.zip"_s, fixture::writeZip({{u"contacts.csv"_s, "name,phone\n"}}));
}

/*
 * Gives the device's services a lively state and builds the chat robot's message list. Each
 * message with a file is made in two steps: the file goes into the owner's space, then a message
 * records its path, name and size. The list is gathered locally and handed to the services in one
 * move at the end. Voice and video messages appear only where the test media exist.
 */
#include "testing/demo/demo_services.h"

#include "testing/device/fake_device.h"
#include "testing/device/test_media.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

namespace {

using Json = nlohmann::ordered_json;

// A picture the robot saved: a coloured card with its number.
QByteArray robotPicture(int number, const char *format)
{
    // The hue comes from the number, so neighbouring cards differ clearly: 1 gives 47 and 50 gives
    // 2350 % 360 = 190.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * 47) % 360, 120, 230));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    // Painting must be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Describes a saved file for a message payload. The extension is what follows the last dot, "jpg"
// for "IMG_100.jpg"; a name without a dot would be returned whole. The size is taken as given, so
// callers must pass the size of the bytes they stored.
Json savedFile(const QString &path, const QString &name, qint64 size)
{
    return {{"absolute_path", path.toStdString()}, {"file_name", name.toStdString()}, {"file_size", size},
            {"file_ext_name", name.section(u'.', -1).toStdString()}};
}

} // namespace

void seedDemoServices(fixture::FakeDevice &device, const QString &owner)
{
    fixture::DeviceServices &services = device.services();
    services.network.eth0.rxSpeed = 12'000'000;
    services.network.eth0.txSpeed = 3'400'000;
    // The second port is shown unplugged: no carrier, no address, and -1 for the speed.
    services.network.eth1 = {.carrier = false, .speed = -1, .address = QString()};
    services.network.wlan0.rxSpeed = 96'000;
    services.network.wlan0.txSpeed = 8'192;
    services.network.wifiName = QStringLiteral("Home-5G");
    services.samba.serviceStarted = true;
    services.samba.passwords.insert(owner, QStringLiteral("demo1234"));
    services.membership.isVip = true;
    // Counted from the host's clock at start-up, so the membership has 45 days left whenever the
    // demo is started.
    services.membership.vipExpireTime = QDateTime::currentDateTime().addDays(45).toString(Qt::ISODate);

    fixture::DeviceContent &content = device.content();
    // The robot saves into its own folder, which opens the robot's page.
    const QString folder = QStringLiteral("/DOVeri");
    // Inserted as a whole entry because isRobotFolder has to be set on it.
    content.space(owner).insert(folder, fixture::DeviceFile{.path = folder, .isDir = true, .isRobotFolder = true});
    const QByteArray clip = fixture::test_media::clipBytes();
    if (!clip.isEmpty())
        fixture::test_media::addClipStillTo(content);
    Json messages = Json::array();
    int id = 0;
    // Appends one message and gives it the next id, starting at 1. Text payloads are stored under
    // "text"; all other types, voice and video included, are stored under "image", and msgtype
    // tells them apart.
    const auto add = [&](const char *type, Json payload) {
        Json message{{"itemid", ++id}, {"msgtype", type}, {"uname", owner.toStdString()}};
        message[std::string(type) == "text" ? "text" : "image"] = std::move(payload);
        messages.push_back(std::move(message));
    };
    // A round adds six messages, plus one voice and one video where media exist: 40 messages in
    // all with both, 30 with neither.
    for (int round = 0; round < 5; ++round) {
        const QString picture = QStringLiteral("/DOVeri/IMG_%1.jpg").arg(100 + round);
        const QByteArray bytes = robotPicture(round, "JPG");
        content.addFile(owner, picture, bytes);
        add("image", savedFile(picture, picture.section(u'/', -1), bytes.size()));
        add("text", {{"content", round == 0 ? "Meeting moved to 3 pm, details at https://example.org/agenda."
                                            : "Reminder " + std::to_string(round + 1) + ": pick up the parcel"}});
        // Rounds 1 and 3 save a PDF, rounds 0, 2 and 4 a spreadsheet. The content is only filler
        // of growing size: 4096 * 3 = 12288 bytes in round 2. The message below repeats that
        // formula, so change both together.
        const QString document = round % 2 ? QStringLiteral("/DOVeri/Report %1.pdf").arg(round)
                                            : QStringLiteral("/DOVeri/Budget %1.xlsx").arg(round);
        content.addFile(owner, document, QByteArray(4096 * (round + 1), 'd'));
        add("file", savedFile(document, document.section(u'/', -1), 4096 * (round + 1)));
        // Odd rounds leave the description empty, so that links with and without one are both in
        // the list.
        add("link", {{"title", "Weekend hiking routes near the city"},
                     {"description", round % 2 ? "" : "Five easy trails with views, parking and cafés."},
                     {"link_url", "https://example.org/hiking"},
                     {"image_url", ""}});
        const QString emotion = QStringLiteral("/DOVeri/sticker_%1.png").arg(round);
        // Stickers are numbered from 50, which keeps them distinct from the pictures numbered from
        // 0.
        const QByteArray sticker = robotPicture(50 + round, "PNG");
        content.addFile(owner, emotion, sticker);
        add("emotion", savedFile(emotion, emotion.section(u'/', -1), sticker.size()));
        // Voice messages and videos are real media where ffmpeg made them at build time.
        const QString song = fixture::test_media::songNames()[round % 3];
        const QByteArray sound = fixture::test_media::songBytes(song);
        if (!sound.isEmpty()) {
            const QString voice = QStringLiteral("/DOVeri/voice_%1.mp3").arg(round);
            content.addFile(owner, voice, sound);
            Json voicePayload = savedFile(voice, voice.section(u'/', -1), sound.size());
            voicePayload["duration"] = fixture::test_media::songSeconds(song);
            add("voice", std::move(voicePayload));
        }
        add("location", {{"longitude", 116.397 + round * 0.01}, {"latitude", 39.909}, {"address", "Dongcheng District, Beijing"}});
        if (!clip.isEmpty()) {
            const QString video = QStringLiteral("/DOVeri/clip_%1.mkv").arg(round);
            content.addFile(owner, video, clip);
            Json videoPayload = savedFile(video, video.section(u'/', -1), clip.size());
            videoPayload["duration"] = fixture::test_media::clipSeconds;
            add("video", std::move(videoPayload));
        }
    }
    services.robotMessages = std::move(messages);
}

// Renders the browsing history page (pictures and a video, a ticked entry,
// empty, loading, error) in both languages and at both window sizes into PNG
// files, signed in to the fake device on loopback. Run it with a throw-away
// HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/recent/recent_page.h"
#include "nas_pc/pages/recent/recent_sdk.h"
#include "nas_pc/pages/file/tools/list_page_shots.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The seed alone fixes the picture, so repeated runs draw the same ones. Seed 8 gives the
// background hue 376 % 360 = 16, the circle the opposite hue 196, and its centre x = 100 + 104 =
// 204.
QByteArray drawnPicture(int seed)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 47) % 360, 120, 220));
    QPainter painter(&image);
    painter.setBrush(QColor::fromHsv((seed * 47 + 180) % 360, 160, 180));
    painter.drawEllipse(QPoint(100 + seed * 13 % 120, 120), 60, 60);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Stores the files along with the entries, so that the page has real pictures to fetch. Nine
// pictures are more than the six tiles an entry shows, so the first entry also displays the tile
// that stands for the rest; the last entry, with three, does not.
void seedHistory(fixture::DeviceContent &content)
{
    Json pictures = Json::array();
    for (int i = 0; i < 9; ++i) {
        const QString path = u"/Photos/IMG_%1.jpg"_s.arg(100 + i);
        content.addFile(u"U1000"_s, path, drawnPicture(i));
        pictures.push_back({{"path_uname", "U1000"}, {"absolute_path", path.toStdString()}, {"has_livp", i == 1}});
    }
    Json few = Json::array({pictures[0], pictures[4], pictures[7]});
    content.history = {
        Json{{"history_id", 901}, {"type", 4}, {"create_time", "2024-05-03 21:14:05"}, {"term_model", "PC"},
             {"pictureL", pictures}},
        Json{{"history_id", 902}, {"type", 5}, {"create_time", "2024-05-02 20:01:44"}, {"term_model", "iPhone 13"},
             {"file_name", "film.mp4"}, {"absolute_path", "/Movies/film.mp4"}, {"path_uname", "U1000"},
             {"duration", 3725}},
        Json{{"history_id", 903}, {"type", 4}, {"create_time", "2024-04-30 08:30:12"}, {"term_model", "PC"},
             {"pictureL", few}}};
}

} // namespace

// The history is seeded before signing in, so the device has its content before a page asks for
// it. Every language gets a stage of its own and runs through the same shots.
int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    seedHistory(device.content());
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();

    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };

        shootLoadingAndError<Recent>(stage, faults, u"/hollvue/misc/getHistory"_s, u"recent"_s, shoot);

        auto *page = new Recent;
        stage.show(page);
        settle(1200);
        // Ticks go by history id, so this marks the video entry wherever it stands in the list.
        page->sdk().setTicked(902, true);
        settle(600);
        shoot(u"recent_content"_s);
        delete page;

        // The entries are set aside for the empty shot and put back afterwards; without that, the
        // next language would find no history for its content shot. A new page is made because it
        // has to read the emptied history from the start.
        const auto history = device.content().history;
        device.content().history.clear();
        page = new Recent;
        stage.show(page);
        settle(600);
        shoot(u"recent_empty"_s);
        device.content().history = history;
        delete page;
    });
    return shots.finish();
}

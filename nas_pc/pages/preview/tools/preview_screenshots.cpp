// Renders the picture viewer in both languages and at both window sizes into
// PNG files, signed in to the fake device on loopback: a picture with its
// action bar, a bright picture under the title, a live photo, the more menu, a picture still loading and one
// that cannot be shown. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/preview/preview_bottom_bar.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_sdk/api/fs.h"
#include "testing/http/fault.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

// Fills a fake device with drawn JPEGs and two files that hold no picture data, signs in, then
// builds a fresh viewer page for each scene in each language and saves it at the shot sizes. The
// scenes share one device, one fault table and one image cache, so each scene leaves the cache
// empty, and the loading scene's fault is cleared before the next language starts. Every scene's
// result goes to the shot program, whose finish() gives the exit code.
const QString kOwner = u"U1000"_s;

// A landscape: sky, sun and hills, drawn at `size`.
QByteArray landscape(QSize size, QColor sky)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, sky);
    gradient.setColorAt(1, sky.lighter(170));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 90));
    // At 1600 x 1000 the sun is centred on (1200, 300) with a radius of 100.
    painter.drawEllipse(QPointF(size.width() * 0.75, size.height() * 0.3), size.height() * 0.1, size.height() * 0.1);
    painter.setBrush(QColor(70, 130, 80));
    // The ellipse runs past the picture, so that only its top shows as a hill: at 1600 x 1000 it
    // spans x -320 to 1120 and y 600 to 1400.
    painter.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.6, size.width() * 0.9, size.height() * 0.8));
    painter.setBrush(QColor(50, 105, 65));
    painter.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.65, size.width() * 0.9, size.height() * 0.8));
    // Painting ends before the image is encoded below, while the painter object itself lives to
    // the end of the function.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Asks the device for the record of each path, in order, and blocks in a local event loop until
// each reply is in.
std::vector<PlayerItem> records(const QStringList &paths)
{
    std::vector<PlayerItem> items;
    for (const QString &path : paths) {
        // The path is a by-value parameter, so the coroutine keeps its own copy while it is
        // suspended.
        items.push_back(QCoro::waitFor([](QString path) -> QCoro::Task<SdkFileItem> {
            co_return SdkFileItem((co_await NasFS::fileInfo(path, kOwner)).data().toJson());
        }(path)));
    }
    return items;
}

bool shoot(const QString &folder, const QString &name, const QString &language, const QStringList &paths,
           bool openMore = false)
{
    // The controllers outlive the page, as a route's do.
    Locator locator;
    auto *page = new PreviewPage(records(paths), 0, PreviewFrom::fileList, locator);
    // Declared after the locator and therefore destroyed before it.
    ShotStage stage(page);
    settle(900);
    bool saved = true;
    if (openMore) {
        // The menu sits over the bar where it was opened: one opening per size.
        for (const QSize &size : shotSizes()) {
            stage.window.resize(size);
            settle(300);
            page->bottomBar()->showMoreDialog();
            // The save comes before the && so that a failed shot does not skip the later sizes. A
            // 1200 x 800 shot in "en" ends in _1200x800_en.png.
            saved = save(stage.window, u"%1/%2_%3x%4_%5.png"_s.arg(folder, name).arg(size.width()).arg(size.height()).arg(language))
                    && saved;
            // Closed again so that the next size opens its own menu.
            stage.host->dismiss(PreviewBottomActionBarWidget::kMoreTag);
        }
    } else {
        saved = saveShots(stage.window, folder, name, language);
    }
    // Without this a picture kept from an earlier scene could appear at once in the loading scene,
    // which opens the same file as the first one.
    QCoro::waitFor(ImageCache::instance().clear());
    ImageCache::instance().clearMemory();
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    const QString &folder = shots.folder();
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::DeviceContent &content = sdk.nas().device().content();
    content.addFolder(kOwner, u"/Pictures"_s);
    content.addFile(kOwner, u"/Pictures/Lake at dawn.jpg"_s, landscape({1600, 1000}, QColor(90, 150, 210)));
    content.addFile(kOwner, u"/Pictures/Evening hills.jpg"_s, landscape({1200, 900}, QColor(200, 120, 90)));
    content.addFile(kOwner, u"/Pictures/Snow field at noon.jpg"_s, landscape({1600, 1000}, QColor(236, 242, 250)));
    content.addFile(kOwner, u"/Pictures/Garden.jpg"_s, landscape({900, 1200}, QColor(120, 180, 200)));
    // Named after Garden.jpg with .livp.mov added: the second half of the live photo.
    content.addFile(kOwner, u"/Pictures/Garden.jpg.livp.mov"_s, QByteArray("motion"));
    content.addFile(kOwner, u"/Pictures/broken photo with a rather long name that needs eliding at the top.jpg"_s,
                    QByteArray("not a picture"));
    auto &faults = sdk.nas().device().server().faults();
    sdk.signIn();
    settle();

    const QStringList all{u"/Pictures/Lake at dawn.jpg"_s, u"/Pictures/Evening hills.jpg"_s};
    shots.forEachLanguage([&](const QString &language) {
        shots.record(shoot(folder, u"preview_picture"_s, language, all));
        shots.record(shoot(folder, u"preview_bright"_s, language, {u"/Pictures/Snow field at noon.jpg"_s}));
        shots.record(shoot(folder, u"preview_live_photo"_s, language, {u"/Pictures/Garden.jpg"_s}));
        shots.record(shoot(folder, u"preview_more_menu"_s, language, all, true));
        shots.record(shoot(folder, u"preview_error"_s, language,
                      {u"/Pictures/broken photo with a rather long name that needs eliding at the top.jpg"_s}));
        // The loading scene opens at index 0 of the list, which is this picture, so its thumbnail
        // request is the one to hold back.
        faults.inject(u"/hollvue/fs/thumbnail/U1000/Pictures/Lake at dawn.jpg"_s, fixture::Fault::hold());
        shots.record(shoot(folder, u"preview_loading"_s, language, all));
        // The next language starts with the same picture and needs it to load.
        faults.clear();
    });
    return shots.finish();
}

/*
 * Times how long the preview page takes to paint one large JPEG, first as opened and then after
 * the look-origin action. A generated picture goes onto the fake device before sign-in, one
 * thumbnail request lets the device prepare its reduced copies, and the image cache is then
 * emptied so that the opening starts cold. The page gets a single record, and untilPainted runs
 * the event loop until the view's picture passes its check. The process ends here, without
 * returning to the caller.
 */
#include "photo_viewer_figures.h"

#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/preview/picture_source.h"
#include "nas_pc/pages/preview/preview_image_view.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_pc/pages/preview/preview_picture_view.h"
#include "nas_sdk/api/fs.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <iostream>

namespace {

const QString kOwner = QStringLiteral("U1000");
const QString kPath = QStringLiteral("/Pictures/twenty megapixels.jpg");

// 5472 x 3648: a camera's 20 megapixels, drawn with gradients so that the
// JPEG is as large as a photo's.
QByteArray twentyMegapixels()
{
    QImage image(5472, 3648, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 24; ++band) {
        // The centres run down the picture's diagonal: 24 steps of 228 by 152 pixels span 5472 by
        // 3648. Band 10 starts at hue 370 % 360 = 10.
        QRadialGradient gradient(QPointF(228.0 * band, 152.0 * band), 1800);
        gradient.setColorAt(0, QColor::fromHsv((band * 37) % 360, 160, 230));
        gradient.setColorAt(1, QColor::fromHsv((band * 53) % 360, 200, 90));
        painter.fillRect(QRect(228 * band, 0, 228, image.height()), gradient);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

// Milliseconds from `start` to the view's picture painted (whole file when `fullSize`).
qint64 untilPainted(PreviewPage &page, bool fullSize, const QElapsedTimer &clock)
{
    // Stays -1 unless the check below passes.
    qint64 painted = -1;
    processEventsUntil(
        [&] {
            PreviewPictureView *view = page.currentView();
            // The thumbnail left from the first measurement is a shown source too, so the
            // full-size wait also looks at the path; otherwise it could end before the file
            // arrives.
            if (view && view->image()->showsSource()
                && (!fullSize || view->image()->source().url.path().startsWith(QStringLiteral("/hollvue/fs/file/")))) {
                // repaint draws before it returns, so the time read next includes the painting.
                view->image()->repaint();
                painted = clock.elapsed();
                return true;
            }
            return false;
        },
        std::chrono::seconds(60));
    return painted;
}

} // namespace

int reportPhotoViewerFigures(int argc, char **argv)
{
    QApplication app(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.nas().device().content().addFile(kOwner, kPath, twentyMegapixels());
    sdk.signIn();
    // The device keeps its reduced copies: the fake makes its own once, before the clock runs.
    bool made = false;
    ImageCache::instance().request(picture_source::thumbnailRequest(kPath, kOwner, QSize(64, 64)), &app,
                                   [&made](const QImage &) { made = true; });
    processEventsUntil([&made] { return made; }, std::chrono::seconds(60));
    QCoro::waitFor(ImageCache::instance().clear());
    ImageCache::instance().clearMemory();
    const SdkFileItem record = QCoro::waitFor([]() -> QCoro::Task<SdkFileItem> {
        co_return SdkFileItem((co_await NasFS::fileInfo(kPath, kOwner)).data().toJson());
    }());

    Locator locator;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    new DialogHost(&window);
    window.resize(1600, 1000);
    window.show();

    QElapsedTimer clock;
    // Started before the page is constructed, so building it and laying it out count as opening.
    clock.start();
    auto *page = new PreviewPage({record}, 0, PreviewFrom::list, locator);
    layout->addWidget(page);
    const qint64 openMs = untilPainted(*page, false, clock);

    clock.restart();
    page->onAction(UserActions::getFileAction(FileActionType::lookOrigin));
    const qint64 fullSizeMs = untilPainted(*page, true, clock);
    std::cout << "photo_viewer megapixels=20 open_ms=" << openMs << " full_size_ms=" << fullSizeMs << std::endl;
    delete page;
    // _Exit runs no destructors and need not flush C streams.
    std::fflush(stdout);
    std::_Exit(0); // the SDK's workers are not stopped
}

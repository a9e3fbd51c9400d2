/*
 * Times the first paint of the poster wall's home rows after their data arrives, and the slowest
 * frame while scrolling through them. Small JPEGs are first written to the image cache's disk
 * folder, so the tiles need no device for their pictures. The rows are built and shown empty,
 * bound to the lists of one PosterWallSdk; assigning the film reply to those lists is what fills
 * them. After a pause for the pictures to load, the scroll bar is moved in fixed steps, each
 * painted and timed on its own.
 */
#include "poster_home_figures.h"

#include "nas_core/image/image_disk_store.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/content_type_row.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/image_quality_row.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_picture.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/preview/picture_source.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <iostream>

namespace {

constexpr int kPictures = 40;

QByteArray posterBytes(int seed)
{
    // One flat colour per picture. 37 and 360 share no factor, so the 40 seeds give 40 different
    // hues: seed 10 gives 370 % 360 = 10.
    QImage image(400, 600, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return buffer.data();
}

std::vector<SdkFilmsDetailList> filmReply(int count)
{
    std::vector<SdkFilmsDetailList> films;
    films.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Pictures repeat after 40 films: index 40, the film with file_id 41, gets 0.jpg again.
        // The name must match the files that reportPosterHomeFigures writes to disk.
        const std::string picture = "/.moviewall/poster/" + std::to_string(i % kPictures) + ".jpg";
        films.emplace_back(Json{{"file_id", i + 1}, {"ftype", 2}, {"title", "Film " + std::to_string(i + 1)},
                                {"absolute_path", "/Movies/" + std::to_string(i + 1) + ".mkv"},
                                {"ultra_tag", i % 3 == 0 ? "4K" : ""},
                                {"poster", Json::array({Json{{"file", picture}, {"oriUrl", ""}}})},
                                {"backdrop", Json::array({Json{{"file", picture}, {"oriUrl", ""}}})}});
    }
    return films;
}

double posterMsSince(const QElapsedTimer &timer)
{
    // Keeps the fraction, so that short frames still compare exactly; 1,500,000 ns gives 1.5.
    // Rounding waits until the figures are printed.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int reportPosterHomeFigures(int argc, char **argv, int films)
{
    QApplication app(argc, argv);
    loadPosterImages();
    // The posters as an earlier run left them on disk, under their keys.
    {
        // The folder and size limit have to be the ones the image cache itself uses, or the rows
        // would not find these files.
        ImageDiskStore store(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images"),
                             ImageCache::kDiskBytes);
        for (int i = 0; i < kPictures; ++i) {
            const QString file = QStringLiteral("/.moviewall/poster/%1.jpg").arg(i);
            // The key comes from the same request builder as the wall's pictures, and the expiry
            // lies a day ahead so that no entry lapses during the run. Waiting here finishes each
            // write before the next starts.
            store.write(picture_source::movieWallRequest(file, {}).value().key, posterBytes(i),
                        QDateTime::currentDateTime().addDays(1))
                .waitForFinished();
        }
    }
    PosterWallSdk &sdk = PosterWallSdk::put(Locator::instance());
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    FilmRowStyle watching{.columns = 4, .maxTiles = 8, .widthToHeight = 1.9, .picture = FilmTile::Picture::backdrop};
    watching.heading = [] { return QStringLiteral("Continue watching"); };
    FilmRowStyle posters;
    posters.heading = [] { return QStringLiteral("Films"); };
    column->addWidget(new FilmRow(sdk.watchingRecordList, watching));
    column->addWidget(new ContentTypeWidget(sdk));
    column->addWidget(new FilmRow(sdk.recentAddFilmList, posters));
    column->addWidget(new ImageQualityWidget(sdk));
    column->addWidget(new FilmRow(sdk.favoriteList, posters));
    column->addWidget(new FilmRow(sdk.recommendList, posters));
    scroll.setWidget(rows);
    scroll.resize(1080, 720);
    scroll.show();
    // Shows the empty wall before the clock starts, so that creating the window is not counted.
    QApplication::processEvents();

    const std::vector<SdkFilmsDetailList> reply = filmReply(films);
    QElapsedTimer ready;
    ready.start();
    // Each of the four lists gets its own conversion of the reply, and that work is inside the
    // timed span.
    for (ObservableList<SdkFilmsDetailList> *row :
         {&sdk.watchingRecordList, &sdk.recentAddFilmList, &sdk.favoriteList, &sdk.recommendList})
        row->assign(sdk.getFilms(reply));
    QApplication::processEvents();
    // Paints at once instead of leaving a paint event for later, so readyMs covers a drawn frame,
    // though pictures may still be loading.
    scroll.viewport()->repaint();
    const double readyMs = posterMsSince(ready);

    // The posters arrive from the disk cache; then every scroll step is one frame.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QScrollBar *bar = scroll.verticalScrollBar();
    double longestFrame = 0;
    // Steps of 40 pixels from the top; a maximum of 100 gives frames at 0, 40 and 80. Content that
    // fits without scrolling still gives one frame, at 0.
    for (int value = 0; value <= bar->maximum(); value += 40) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(value);
        QApplication::processEvents();
        scroll.viewport()->repaint();
        longestFrame = std::max(longestFrame, posterMsSince(frame));
    }
    std::cout << "poster_home films=" << films << " ready_ms=" << qRound(readyMs)
              << " scroll_max_frame_ms=" << qRound(longestFrame) << std::endl;
    Locator::instance().remove<PosterWallSdk>();
    return 0;
}

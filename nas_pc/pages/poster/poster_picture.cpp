/*
 * Builds the lists of image requests for a film's poster or backdrop, walks such a list through
 * the image cache and paints the result. A chain function turns a film record into requests in
 * order of preference, and PictureLoader asks for them one at a time until one gives a picture.
 * Its state moves on through the cache's callback, and changed() tells the view to read the
 * picture or the failure. The two paint functions keep no state, so a view can call them on each
 * repaint.
 */
#include "nas_pc/pages/poster/poster_picture.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/preview/picture_source.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/string_extension.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace poster {

namespace {

// Starts the cache key of each file thumbnail. release() recognises these pictures by it, so
// building and testing the key must use the same prefix.
const QString kFileThumbnailKey = QStringLiteral("thumb-high:");
constexpr std::chrono::seconds kBackdropPreloadAge{88230};
constexpr std::chrono::seconds kBackdropPreloadLimit{3};

} // namespace

std::optional<ImageRequest> fileThumbnail(const QString &path, const QString &uname, QSize size)
{
    if (path.isEmpty())
        return std::nullopt;
    // The key names user and path but not the size, so the same path under two users gives two
    // keys.
    return ImageRequest{QUrl(Thumbnail::thumbnailHigh(path, uname)), kFileThumbnailKey + uname + path, size};
}

namespace {

// Leaves out sources that do not exist, so a chain holds only real requests.
void appendSource(std::vector<ImageRequest> &chain, std::optional<ImageRequest> source)
{
    if (source)
        chain.push_back(std::move(*source));
}

std::vector<ImageRequest> thumbnailChain(const SdkFilmsDetailList &film, QSize size)
{
    std::vector<ImageRequest> chain;
    const UserRepository *users = NasSdk::userRepository();
    // Without a user repository the name is empty and the key is only prefix and path.
    appendSource(chain, fileThumbnail(film.absolutePath(), users ? users->uname() : QString(), size));
    return chain;
}

// The device's copy of the first image, then its web address.
std::vector<ImageRequest> firstImageChain(const QList<SdkFilmDetailImages> &images, QSize size)
{
    std::vector<ImageRequest> chain;
    if (!images.isEmpty()) {
        appendSource(chain, picture_source::movieWallRequest(images.first().file(), size));
        appendSource(chain, picture_source::webRequest(images.first().oriUrl(), size));
    }
    return chain;
}

} // namespace

std::vector<ImageRequest> posterOnlyChain(const SdkFilmsDetailList &film, QSize size)
{
    return firstImageChain(film.poster(), size);
}

// The choice rests on a poster entry being there, not on its loading: when the poster's sources
// fail, the thumbnail is not tried.
std::vector<ImageRequest> posterChain(const SdkFilmsDetailList &film, QSize size)
{
    return film.poster().isEmpty() ? thumbnailChain(film, size) : posterOnlyChain(film, size);
}

std::vector<ImageRequest> backdropChain(const SdkFilmsDetailList &film, QSize size)
{
    return firstImageChain(film.backdrop(), size);
}

std::vector<ImageRequest> backdropOrThumbnailChain(const SdkFilmsDetailList &film, QSize size)
{
    return film.backdrop().isEmpty() ? thumbnailChain(film, size) : backdropChain(film, size);
}

QSize backdropSize(const QWidget *view)
{
    // A window 800 wide at pixel ratio 1.5 counts as 1080, giving 1620 pixels and a height of 1620
    // * 9 / 16 = 911, rounded down.
    const int width = int(std::max(view->window()->width(), 1080) * view->devicePixelRatioF());
    return {width, width * 9 / 16};
}

std::optional<ImageRequest> backdropPreload(const SdkFilmsDetailList &film, QSize size)
{
    const QList<SdkFilmDetailImages> backdrops = film.backdrop();
    if (backdrops.isEmpty())
        return std::nullopt;
    std::optional<ImageRequest> request = picture_source::movieWallRequest(backdrops.first().file(), size);
    if (request) {
        request->maxAge = kBackdropPreloadAge;
        request->timeLimit = kBackdropPreloadLimit;
    }
    return request;
}

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent)
{
}

PictureLoader::~PictureLoader()
{
    release();
}

void PictureLoader::load(std::vector<ImageRequest> chain)
{
    // Must come before the resets, as cancel() reads the old picture and failure and may clear
    // m_started.
    cancel();
    m_chain = std::move(chain);
    m_position = 0;
    m_image = QImage();
    m_failed = false;
    m_started = true;
    // An empty chain emits changed() from inside this call, so connect to the signal before
    // loading.
    next();
}

void PictureLoader::cancel()
{
    if (m_ticket)
        ImageCache::instance().cancel(std::exchange(m_ticket, 0));
    // A loader that has finished, with a picture or a failure, stays started; only an interrupted
    // one needs load() again.
    if (m_image.isNull() && !m_failed)
        m_started = false;
}

void PictureLoader::release()
{
    cancel();
    if (m_image.isNull() || m_position == 0)
        return;
    // next() has already moved past the source in use: if the second one gave the picture,
    // m_position is 2 and its key is at index 1.
    const QString &key = m_chain[m_position - 1].key;
    if (!key.startsWith(kFileThumbnailKey))
        return;
    ImageCache::instance().dropFromMemory(key);
    m_image = QImage();
    m_started = false;
}

void PictureLoader::next()
{
    if (m_position >= m_chain.size()) {
        m_failed = true;
        emit changed();
        return;
    }
    // Moving on before the request lets the callback call next() again for the following source
    // when this one gives a null image.
    const ImageRequest request = m_chain[m_position++];
    m_ticket = ImageCache::instance().request(request, this, [this](const QImage &image) {
        m_ticket = 0;
        if (image.isNull()) {
            next();
            return;
        }
        m_image = image;
        emit changed();
    });
}

void paintCover(QPainter &painter, const QRectF &rect, const QImage &image, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip);
    const QSizeF covered = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    // The crop is worked out at the covering size, then turned back into image pixels. A 400x300
    // image in a 100x100 box covers 133.3x100, so the source is the middle 300x300, starting at x
    // = 50.
    const QRectF source((covered.width() - rect.width()) / 2 * image.width() / covered.width(),
                        (covered.height() - rect.height()) / 2 * image.height() / covered.height(),
                        rect.width() * image.width() / covered.width(), rect.height() * image.height() / covered.height());
    painter.drawImage(rect, image, source);
    painter.restore();
}

void paintFilmFallback(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(PosterStyle::kFallbackBox));
    painter.drawRoundedRect(rect, radius, radius);
    // The icon takes at most 60 % of the box and never exceeds 75x90: a 100x150 box gives 60x72, a
    // 300x300 box gives 75x90.
    const QSizeF icon = QSizeF(75, 90).scaled(rect.size() * 0.6, Qt::KeepAspectRatio).boundedTo(QSizeF(75, 90));
    drawAsset(painter, QRectF(rect.center() - QPointF(icon.width(), icon.height()) / 2, icon).toRect(),
              QStringLiteral("poster/icon_film_unknown"));
    painter.restore();
}

} // namespace poster

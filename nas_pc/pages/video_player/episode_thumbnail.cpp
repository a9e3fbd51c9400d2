#include "nas_pc/pages/video_player/episode_thumbnail.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/preview/picture_source.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/string_extension.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr qreal kEpisodeThumbnailRadius = 8;
constexpr int kEpisodeFallbackIconSize = 36;

// An episode's `ori_url` holds its series' poster address: on the device
// (the session in its query) it is asked as the device's own picture, so that
// it shares the poster wall's cache entry and its key holds no session.
std::optional<ImageRequest> seriesPosterSource(const QString &address, QSize size)
{
    const QUrl url(address);
    const QUrl device(Thumbnail::movieWallPosterUrl(QString()));
    const QString files = device.path();
    if (url.scheme() == device.scheme() && url.host() == device.host() && url.port() == device.port()
        && url.path().startsWith(files + u'/'))
        return picture_source::movieWallRequest(url.path().mid(files.size()), size);
    return picture_source::webRequest(address, size);
}

} // namespace

std::optional<ImageRequest> episodeThumbnailSource(const PlayerItem &item, QSize size)
{
    const SdkFilmsDetailList *film = item.as<SdkFilmsDetailList>();
    if (!film)
        return picture_source::smallThumbnailRequest(item.absolutePath(), item.uname(), size);
    if (!film->thumbnail().isEmpty())
        return picture_source::movieWallRequest(film->thumbnail(), size);
    const QList<SdkFilmDetailImages> posters = film->poster();
    if (!posters.isEmpty())
        return posters.first().file().isEmpty() ? picture_source::webRequest(posters.first().oriUrl(), size)
                                                : picture_source::movieWallRequest(posters.first().file(), size);
    if (!film->oriUrl().isEmpty())
        return seriesPosterSource(film->oriUrl(), size);
    // A cloud film has no file on the device to take a thumbnail of.
    if (film->storageType() == u"Mobile139" || film->absolutePath().isEmpty())
        return std::nullopt;
    const UserRepository *users = NasSdk::userRepository();
    return picture_source::smallThumbnailRequest(film->absolutePath(), users ? users->uname() : QString(), size);
}

QIcon episodeThumbnailIcon(const QImage &picture)
{
    const QRectF square(0, 0, kEpisodeThumbnailSize, kEpisodeThumbnailSize);
    QPixmap pixmap(kEpisodeThumbnailSize * 2, kEpisodeThumbnailSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull()) {
        // The middle square of the picture.
        const int side = std::min(picture.width(), picture.height());
        QPainterPath corners;
        corners.addRoundedRect(square, kEpisodeThumbnailRadius, kEpisodeThumbnailRadius);
        painter.setClipPath(corners);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(square, picture, QRect((picture.width() - side) / 2, (picture.height() - side) / 2, side, side));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawRoundedRect(square, kEpisodeThumbnailRadius, kEpisodeThumbnailRadius);
        const int inset = (kEpisodeThumbnailSize - kEpisodeFallbackIconSize) / 2;
        drawAsset(painter, QRect(inset, inset, kEpisodeFallbackIconSize, kEpisodeFallbackIconSize),
                  QStringLiteral("filelogo/icon_default_video"));
    }
    painter.end();
    QIcon icon;
    // The same picture for every state: a disabled or selected row keeps it.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled})
        icon.addPixmap(pixmap, mode);
    return icon;
}

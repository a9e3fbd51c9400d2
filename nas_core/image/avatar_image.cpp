/*
 * Shows an account picture and keeps it in step with the image cache. load() records the address
 * and key, request() asks the cache at the widget's pixel size, and the delivery stores the
 * picture and repaints. A non-zero ticket means that a load is under way; it is cancelled before
 * another is asked for.
 */
#include "nas_core/image/avatar_image.h"

#include "nas_core/image/image_decode.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_sdk/repository/user_repository.h"

#include <QPainter>
#include <QPainterPath>

QString avatarCacheKey(const QString &serial, const QString &profilePhoto)
{
    return profilePhoto.isEmpty() ? QString() : QStringLiteral("avatar/") + serial + profilePhoto;
}

QString userLogoCacheKey(const UserRepository &session)
{
    const std::optional<SdkUserInfo> &user = session.userInfo();
    return user ? avatarCacheKey(user->nasSN, user->profilePhoto) : QString();
}

void paintAvatar(QPainter &painter, const QRect &area, qreal radius, const QImage &picture)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(area), radius, radius);
    painter.setClipPath(clip);
    if (picture.isNull()) {
        assetIcon(QStringLiteral("mine/icon_mine_user_avatar")).paint(&painter, area);
        return;
    }
    // The picture is scaled in device pixels to stay sharp: an area of 40 by 40 at a ratio of 2
    // asks for 80 by 80.
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.drawImage(area, coverImage(picture, area.size() * ratio));
}

AvatarImage::AvatarImage(int size, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setFixedSize(size, size);
    connect(&ImageCache::instance(), &ImageCache::removed, this, [this](const QString &key) {
        if (key == m_key)
            request();
    });
}

void AvatarImage::load(const QUrl &url, const QString &key)
{
    m_url = url;
    // The address is already replaced at this point, so a later reload uses the newest one. After
    // a failed load there is neither ticket nor picture, and the same key is tried again.
    if (key == m_key && (m_ticket != 0 || !m_picture.isNull()))
        return;
    if (key != m_key)
        setPicture(QImage());
    m_key = key;
    request();
}

void AvatarImage::request()
{
    ImageCache &cache = ImageCache::instance();
    cache.cancel(m_ticket);
    m_ticket = 0;
    if (m_key.isEmpty())
        return;
    const QSize pixels = size() * devicePixelRatioF();
    // A picture held in memory is delivered inside this call, which then returns 0, so the ticket
    // ends as 0 either way.
    m_ticket = cache.request({m_url, m_key, pixels, maxAge}, this, [this](const QImage &picture) {
        m_ticket = 0;
        setPicture(picture);
    });
}

void AvatarImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void AvatarImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAvatar(painter, rect(), m_radius, m_picture);
}

#pragma once

// An account picture from the device: a square with rounded corners (a circle
// when the radius is half the side) showing the picture scaled to cover it, or
// the default picture while it loads, when there is none and when it cannot be
// had. Pictures come through the image cache.
#include "nas_core/image/image_cache.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <chrono>

class QPainter;
class UserRepository;

// The cache key of an account picture: the device and the picture's path on
// it, never the session; empty without a path.
QString avatarCacheKey(const QString &serial, const QString &profilePhoto);
// The same for the signed-in user's picture (UserRepository::getUserLogoUri).
QString userLogoCacheKey(const UserRepository &session);

// Paints `picture` covering `area`, or the default picture when it is null,
// clipped to corners of `radius`; the clip stays set for what follows.
void paintAvatar(QPainter &painter, const QRect &area, qreal radius, const QImage &picture);

class AvatarImage : public QWidget
{
    Q_OBJECT

public:
    // How long a downloaded picture counts: one changed on another client shows a day later.
    static constexpr std::chrono::seconds maxAge = std::chrono::hours(24);

    AvatarImage(int size, qreal radius, QWidget *parent = nullptr);

    // Shows the picture under `key`, loaded from `url` unless the cache holds
    // it. Nothing happens while the same key is loading or shown; an empty key
    // shows the default picture. The picture loads again when the cache
    // forgets it.
    void load(const QUrl &url, const QString &key);

    // Null while the default picture shows.
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void request();
    void setPicture(const QImage &picture);

    qreal m_radius;
    QUrl m_url;
    QString m_key;
    QImage m_picture;
    ImageCache::Ticket m_ticket = 0;
};

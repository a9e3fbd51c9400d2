/*
 * Shows a picture fetched over HTTP, cut to a circle, with a default picture as a child widget
 * until then. The constructor starts the request on a network manager shared by the avatars, and
 * the finished reply leads to onReply, which stores the image and hides the default. From then on
 * paintEvent draws the stored image. A failed request changes nothing, so the default stays.
 */
#include "nas_pc/pages/setting/user_avatar.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_sdk/network/http_transport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One manager for all avatars of the UI thread, gone with the application.
QNetworkAccessManager &avatarNetwork()
{
    static QNetworkAccessManager *manager = [] {
        auto *created = new QNetworkAccessManager(QCoreApplication::instance());
        // Requests go straight to the host, whatever proxy the application or system has set.
        created->setProxy(QNetworkProxy::NoProxy);
        return created;
    }();
    return *manager;
}

} // namespace

UserAvatar::UserAvatar(const QUrl &url, int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_default = new LoadAssetImage(QStringLiteral("mine/icon_mine_user_avatar"), size, size, ImageFormat::png, {}, this);
    layout->addWidget(m_default);
    // An empty URL is invalid too. No request is made then, and the default picture stays for
    // good.
    if (!url.isValid() || url.isRelative())
        return;
    QNetworkRequest request(url);
    request.setSslConfiguration(trustedSslConfiguration());
    // In milliseconds: a transfer that stalls for 15 seconds is aborted and ends as an error.
    request.setTransferTimeout(15000);
    m_reply = avatarNetwork().get(request);
    // The reply goes when it ends, also when the row has gone before.
    connect(m_reply, &QNetworkReply::finished, m_reply, &QObject::deleteLater);
    // With this as the receiver, the connection ends with the avatar. The deletion connected above
    // is deferred, so onReply can still read the reply.
    connect(m_reply, &QNetworkReply::finished, this, &UserAvatar::onReply);
}

void UserAvatar::onReply()
{
    QNetworkReply *reply = m_reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QPixmap image;
    // The body is decoded only after an error-free reply with status 200. Without an HTTP status
    // the attribute converts to 0 and fails the test.
    if (reply->error() == QNetworkReply::NoError && status == 200 && image.loadFromData(reply->readAll())) {
        m_image = image;
        m_default->hide();
        update();
    }
}

void UserAvatar::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(rect());
    painter.setClipPath(circle);
    // Scaled to cover the circle, centred.
    const QPixmap scaled = m_image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                          Qt::SmoothTransformation);
    // The part to draw is in device pixels. A 200x100 image in a 40-pixel avatar at ratio 2 is
    // scaled to 160x80, and the source starts at x = (160 - 80) / 2 = 40, y = 0, and is 80x80.
    const QRectF source((scaled.width() - width() * devicePixelRatioF()) / 2,
                        (scaled.height() - height() * devicePixelRatioF()) / 2, width() * devicePixelRatioF(),
                        height() * devicePixelRatioF());
    painter.drawPixmap(QRectF(rect()), scaled, source);
}

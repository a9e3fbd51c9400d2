/*
 * Draws one picture of a card, fetched through the shared image cache. A request goes out at
 * construction; its callback either stores the image or moves on to the fall-back, and repaints.
 * Painting depends only on the stored image, the failure flag and the look, so a picture still
 * loading stays blank. A separate helper builds the cache request for a picture held on the
 * device.
 */
#include "nas_pc/pages/wx_robot/wx_picture.h"

#include "nas_core/image/blurred_copy.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_sdk/struct/string_extension.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// How soft the picture is under a caption band, as the blur of a back layer.
constexpr int kFrostedBandBlur = 3;

} // namespace

WxPicture::WxPicture(std::optional<ImageRequest> request, Look look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    if (request)
        load(*request);
    else
        m_failed = true;
}

WxPicture::~WxPicture()
{
    if (m_ticket)
        ImageCache::instance().cancel(m_ticket);
}

void WxPicture::load(const ImageRequest &request)
{
    // The ticket is zeroed once the answer is in, so the destructor cancels only a request still
    // under way.
    m_ticket = ImageCache::instance().request(request, this, [this](const QImage &image) {
        m_ticket = 0;
        if (image.isNull() && m_fallback) {
            // The fall-back is emptied before it is loaded, so if it fails too the callback ends
            // in the failed state instead of asking again.
            const ImageRequest next = *std::exchange(m_fallback, std::nullopt);
            load(next);
            return;
        }
        m_image = image;
        m_failed = image.isNull();
        update();
    });
}

void WxPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect(), m_look.radius, m_look.radius);
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        if (m_failed && m_look.onFailure == WxPicture::OnFailure::icon) {
            const QRect icon(QPoint(0, 0), QSize(36, 36));
            drawAsset(painter, icon.translated(rect().center() - icon.center()), FileTypeUtils::getFileType(QString()));
        }
        return;
    }
    // A 400x200 image in a 100x100 box is drawn at 200x100 for cover, where the clip cuts the
    // sides, and at 100x50 for contain.
    QSize drawn = m_image.size().scaled(size(), m_look.fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), drawn);
    target.moveCenter(rect().center());
    if (m_look.blur > 0) {
        painter.drawImage(target, blurredCopy(m_image, m_look.blur));
        painter.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE, m_look.veilAlpha));
        return;
    }
    painter.drawImage(target, m_image);
    if (m_look.frostedBandHeight > 0) {
        const QRect band(0, height() - m_look.frostedBandHeight, width(), m_look.frostedBandHeight);
        // Intersecting keeps the rounded bottom corners; the blurred copy uses the same target, so
        // it lines up with the sharp picture.
        painter.setClipRect(band, Qt::IntersectClip);
        painter.drawImage(target, blurredCopy(m_image, kFrostedBandBlur));
    }
}

ImageRequest devicePicture(const QString &path, const QString &uname, DevicePictureKind kind, QSize size)
{
    static const char *const names[] = {"thumb", "thumbHigh", "normal", "origin"};
    QString url;
    switch (kind) {
    case DevicePictureKind::thumbnail: url = Thumbnail::thumbnail(path, uname); break;
    case DevicePictureKind::thumbnailHigh: url = Thumbnail::thumbnailHigh(path, uname); break;
    case DevicePictureKind::normal: url = Thumbnail::normal(path, uname); break;
    case DevicePictureKind::origin: url = Thumbnail::origin(path, uname); break;
    }
    ImageRequest request;
    request.url = QUrl(url);
    // The names follow the order of the enum, which indexes them. A thumbnail of /a.jpg for U1000
    // gets the key "thumb:U1000:/a.jpg", so sizes and users don't share an entry.
    request.key = QString::fromLatin1(names[int(kind)]) + u':' + uname + u':' + path;
    request.size = size;
    return request;
}

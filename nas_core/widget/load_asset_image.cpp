/*
 * Turns an asset name into a Qt resource path and paints it as a widget, an icon or straight onto
 * a painter. Each route ends in the drawAsset of the unnamed namespace, which renders into an
 * offscreen image first. LoadAssetImage resolves its path again at each paint, so its setters need
 * only store a value and call update. The public drawAsset goes by way of assetIcon and keeps the
 * result in QPixmapCache.
 */
#include "nas_core/widget/load_asset_image.h"

#include "nas_core/i18n/strings.h"
#include "nas_core/widget/marquee_text.h"
#include "nas_sdk/log/log.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

QString imageFormatValue(ImageFormat format)
{
    switch (format) {
    case ImageFormat::png: return QStringLiteral("png");
    case ImageFormat::jpg: return QStringLiteral("jpg");
    case ImageFormat::gif: return QStringLiteral("gif");
    case ImageFormat::webp: return QStringLiteral("webp");
    }
    return QStringLiteral("png");
}

QString ImageUtils::getImgPath(const QString &name, ImageFormat format)
{
    return QStringLiteral("assets/images/") + name + QLatin1Char('.') + imageFormatValue(format);
}

// Takes the text before the first slash and, if it has a blank, drops its first word: "2023 Pixel
// 7/a" gives "Pixel 7", while "Pixel/a" gives "Pixel". A text that has "Screenshots" in it, no
// slash, or two blanks in a row before the slash gives the translated unknown name.
QString ImageUtils::getTerminalName(const QString &meta)
{
    const QString unknown = nas_core::i18n::t().unknown();
    if (meta.contains(QStringLiteral("Screenshots")))
        return unknown;
    const qsizetype slash = meta.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return unknown;
    const QString part = meta.left(slash);
    if (part.contains(QStringLiteral("  ")))
        return unknown;
    const qsizetype blank = part.indexOf(QLatin1Char(' '));
    const QString name = blank < 0 ? part : part.mid(blank + 1);
    Log::i(QStringLiteral("indexOf :%1 index:%2 subStr:%3 name:%4 widget.item.meta:%5")
               .arg(slash)
               .arg(blank)
               .arg(part, name, meta));
    return name;
}

// The kit's images live in this static library: register them before the first lookup.
static void loadImageResources()
{
    // The static local runs the registration once, however often paths are looked up.
    // Q_INIT_RESOURCE can't be used inside a namespace, so this function stays outside the unnamed
    // one below.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(loaded);
}

// `format` counts only when no SVG exists. The bitmap itself isn't looked for, so a path comes
// back even for a name that has neither.
QString assetResourcePath(const QString &name, ImageFormat format)
{
    loadImageResources();
    const QString svg = QStringLiteral(":/assets/images/") + name + QStringLiteral(".svg");
    if (QFile::exists(svg))
        return svg;
    return QStringLiteral(":/") + ImageUtils::getImgPath(name, format);
}

namespace {

// Draws an asset into `target`, tinted when `tint` is valid.
void drawAsset(QPainter &painter, const QString &path, const QRectF &target, QColor tint)
{
    // The image is sized in device pixels to stay sharp: a 76 by 76 target at ratio 1.5 gets 114
    // by 114. With the ratio set on it, the painting below keeps to logical units.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QImage image((target.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), target.size());
        if (path.endsWith(QStringLiteral(".svg"))) {
            QSvgRenderer svg(path);
            // An SVG keeps its proportions within the area, while a bitmap is stretched to fill
            // it.
            svg.setAspectRatioMode(Qt::KeepAspectRatio);
            svg.render(&imagePainter, area);
        } else {
            imagePainter.drawImage(area, QImage(path));
        }
        if (tint.isValid()) {
            // SourceIn keeps the alpha already drawn and replaces the colour. Straight on an
            // opaque target it would fill the whole rectangle, hence the offscreen image.
            imagePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            imagePainter.fillRect(area, tint);
        }
    }
    painter.drawImage(target.topLeft(), image);
}

// Renders the asset afresh for the size asked for rather than scaling one bitmap. A disabled icon
// turns grey whatever its tint; the on or off state makes no difference.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(QString path, QColor tint) : m_path(std::move(path)), m_tint(tint) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor tint = m_tint;
        if (mode == QIcon::Disabled)
            tint = QColor(0xFFC7C6C6);
        drawAsset(*painter, m_path, rect, tint);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_path, m_tint); }

private:
    QString m_path;
    QColor m_tint;
};

} // namespace

QIcon assetIcon(const QString &name, QColor tint)
{
    return QIcon(new TintedIconEngine(assetResourcePath(name), tint));
}

LoadAssetImage::LoadAssetImage(const QString &name, std::optional<int> width, std::optional<int> height,
                               ImageFormat format, QColor tint, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_format(format)
    , m_tint(tint)
{
    // A missing side copies the other, and with neither given both are 24: a width of 76 alone
    // gives 76 by 76.
    const int w = width.value_or(height.value_or(24));
    const int h = height.value_or(width.value_or(24));
    m_size = QSize(w, h);
    setFixedSize(m_size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoadAssetImage::setName(const QString &name)
{
    m_name = name;
    update();
}

void LoadAssetImage::setTint(QColor tint)
{
    m_tint = tint;
    update();
}

void LoadAssetImage::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

// Setting both bounds undoes the constructor's setFixedSize. The full size stays as both hint and
// maximum, so the image can shrink but not grow.
void LoadAssetImage::allowShrinking(QSize minimum)
{
    m_shrinks = true;
    setMinimumSize(minimum);
    setMaximumSize(m_size);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize LoadAssetImage::sizeHint() const
{
    return m_size;
}

void LoadAssetImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_rotation != 0) {
        painter.translate(rect().center() + QPointF(0.5, 0.5));
        painter.rotate(m_rotation);
        painter.translate(-(rect().center() + QPointF(0.5, 0.5)));
    }
    QRect area = rect();
    if (m_shrinks) {
        // A 100 by 50 image in a room of 60 by 60 is drawn 60 by 30, at x 0 and y 30.
        const QSize drawn = m_size.scaled(size(), Qt::KeepAspectRatio);
        area = QRect(QPoint((width() - drawn.width()) / 2, height() - drawn.height()), drawn);
    }
    drawAsset(painter, assetResourcePath(m_name, m_format), area, m_tint);
}

namespace Images {

// These makers return widgets without a parent, so the caller has to give each one to a layout or
// a parent, or delete it.
LoadAssetImage *file_normal(int width, int height)
{
    return new LoadAssetImage(QStringLiteral("file/icon_file_normal"), width, height);
}
LoadAssetImage *usb() { return loadImage(QStringLiteral("file/icon_file_usb"), 76); }
LoadAssetImage *dual() { return loadImage(QStringLiteral("file/icon_file_dual"), 76); }
LoadAssetImage *system() { return loadImage(QStringLiteral("file/icon_file_system"), 76); }
LoadAssetImage *dualAndShared() { return loadImage(QStringLiteral("file/icon_dual_and_shared"), 76); }
LoadAssetImage *systemAndShare() { return loadImage(QStringLiteral("file/icon_downloaded_and_share"), 76); }
LoadAssetImage *shareFileIcon() { return loadImage(QStringLiteral("file/icon_share_file"), 76); }
LoadAssetImage *filmDefaultIcon() { return new LoadAssetImage(QStringLiteral("poster/icon_film_unknown"), 75, 90); }
LoadAssetImage *loadImage(const QString &name, int size) { return new LoadAssetImage(name, size, size); }

// With both texts empty the result is a bare widget, so it can be placed without a null check.
// Nine characters stand still, ten may scroll.
QWidget *getFilmMarqueeText(const QString &title, const QString &fallback, bool scroll)
{
    const QString text = title.isEmpty() ? fallback : title;
    if (text.isEmpty())
        return new QWidget;
    const bool scrolls = scroll && text.size() > 9;
    return new MarqueeText(text, scrolls);
}

} // namespace Images

void drawAsset(QPainter &painter, const QRect &rect, const QString &asset, QColor tint)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : qApp->devicePixelRatio();
    const QSize size = rect.size() * ratio;
    // The size in the key is in device pixels: a 24 by 24 rect at ratio 2 is kept as 48x48, apart
    // from the same asset at ratio 1. Without a tint the last field is empty.
    const QString key = QStringLiteral("asset:%1:%2x%3:%4").arg(asset).arg(size.width()).arg(size.height())
                            .arg(tint.isValid() ? tint.name(QColor::HexArgb) : QString());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = assetIcon(asset, tint).pixmap(size);
        QPixmapCache::insert(key, pixmap);
    }
    pixmap.setDevicePixelRatio(ratio);
    painter.drawPixmap(rect, pixmap);
}

/*
 * Draws the pieces from which rows and tiles are put together. An entry's icon is the device
 * picture if the thumbnails already have it, cropped to fill its box, and otherwise the asset
 * chosen by share::getImage. The other functions draw check boxes, row grounds and wrapped names
 * with the painter they are given, and wrapped names use the font set on it beforehand.
 */
#include "nas_pc/pages/file/file_item_painter.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/file/file_thumbnails.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

namespace FileItemLook {

QColor hoverRow() { return QColor(0xEC, 0xF3, 0xFF); }
QColor hoverTile() { return QColor(0xEE, 0xEF, 0xF2); }
QColor line() { return QColor(0xEB, 0xEE, 0xF5); }
QColor disabledCheck() { return QColor(0xE4, 0xE7, 0xED); }

void drawCovering(QPainter &painter, const QRect &rect, const QImage &image)
{
    if (image.isNull())
        return;
    // The image is scaled in thought until it covers the box, and the overhang is then converted
    // back to image pixels to find the part to draw. For a 200 x 100 image in a 76 x 76 box the
    // scaled size is 152 x 76, so the source is the middle 100 x 100, starting at x 50.
    const QSize scaled = image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((scaled.width() - rect.width()) / 2.0 * image.width() / scaled.width(),
                        (scaled.height() - rect.height()) / 2.0 * image.height() / scaled.height(),
                        rect.width() * qreal(image.width()) / scaled.width(),
                        rect.height() * qreal(image.height()) / scaled.height());
    // Without the restore the rounded clip would also cut whatever is painted after the picture.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect, 4, 4);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(rect), image, source);
    painter.restore();
}

void drawCheckBox(QPainter &painter, const QRect &rect, CheckState state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one-pixel outline on whole pixels and keeps it inside the
    // rectangle.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = QColor::fromRgb(AppTheme::kPrimary);
    switch (state) {
    case CheckState::checked: {
        painter.setPen(primary);
        painter.setBrush(primary);
        painter.drawRoundedRect(box, 3, 3);
        QPen tick(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        // The tick is given in fractions of the width for both axes, so the box has to be square.
        const qreal w = box.width();
        const QPointF origin = box.topLeft();
        painter.drawPolyline(QList<QPointF>{origin + QPointF(w * 0.22, w * 0.52), origin + QPointF(w * 0.43, w * 0.72),
                                            origin + QPointF(w * 0.78, w * 0.3)});
        break;
    }
    case CheckState::unchecked:
        painter.setPen(QColor(0xC0, 0xC4, 0xCC));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, 3, 3);
        break;
    case CheckState::disabled:
        painter.setPen(QColor(0xDC, 0xDF, 0xE6));
        painter.setBrush(disabledCheck());
        painter.drawRoundedRect(box, 3, 3);
        break;
    }
    painter.restore();
}

// Up to `lines` lines of `text` in `rect`, the last one cut with "…".
void drawWrapped(QPainter &painter, const QRect &rect, const QString &text, int lines)
{
    const QFontMetrics metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.setTextOption(QTextOption(Qt::AlignHCenter));
    layout.beginLayout();
    QStringList shown;
    int start = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The layout breaks the text only once the width is set; before that the line has no
        // usable length.
        line.setLineWidth(rect.width());
        // The last permitted line takes all the remaining text, not just what the layout would put
        // there, so that the elision shows that something was cut. With two lines, the first pass
        // stores the first line and moves start behind it, and the second elides the rest.
        if (i == lines - 1) {
            shown << metrics.elidedText(text.mid(start), Qt::ElideRight, rect.width());
            break;
        }
        shown << text.mid(line.textStart(), line.textLength());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    int y = rect.top();
    for (const QString &line : std::as_const(shown)) {
        painter.drawText(QRect(rect.left(), y, rect.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                         line);
        y += metrics.height();
    }
}


void drawEntryIcon(QPainter &painter, const QRect &box, const SdkFileItem &item, FileThumbnails &thumbnails)
{
    const FileImage image = share::getImage(item);
    if (image.picture) {
        // The picture stays null until it has been loaded, and the entry then falls through to its
        // asset.
        const QImage picture = thumbnails.picture(*image.picture);
        if (!picture.isNull()) {
            drawCovering(painter, box, picture);
            return;
        }
    }
    // Drives and folders inside drives sit smaller in the middle of the box.
    const QRect target = image.centred ? QRect(box.center() - QPoint(box.width() * 3 / 8, box.height() * 3 / 8),
                                               box.size() * 3 / 4)
                                       : box;
    // A centred icon takes three quarters of the box, for example 30 pixels of 40.
    drawAsset(painter, target, image.asset);
}

CheckState checkStateOf(bool selectable, bool selected)
{
    // An entry that cannot be selected shows as disabled even if it is reported as selected.
    return !selectable ? CheckState::disabled : selected ? CheckState::checked : CheckState::unchecked;
}

void drawRowGround(QPainter &painter, const QRect &rect, bool highlighted)
{
    if (highlighted)
        painter.fillRect(rect, hoverRow());
    // The line comes after the highlight, which would otherwise cover it, and uses the last pixel
    // row inside the rectangle.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line());
}

} // namespace FileItemLook

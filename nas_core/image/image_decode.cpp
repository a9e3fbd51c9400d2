/*
 * Decodes downloaded bytes with QImageReader, which shrinks the picture while reading it, and
 * writes the upright size of the file into the image's text entries. decodedFromSize later reads
 * those entries back from the picture alone. coverImage works on a finished image and crops it to
 * an exact size.
 */
#include "nas_core/image/image_decode.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Where a decoded picture keeps the size of its file.
const QString kSourceWidth = QStringLiteral("sourceWidth");
const QString kSourceHeight = QStringLiteral("sourceHeight");

} // namespace

QImage decodeImage(const QByteArray &bytes, QSize cover)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The reader scales before it turns the picture: a quarter turn swaps the sides.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    if (!cover.isEmpty() && full.isValid()) {
        const QSize wanted = turned ? cover.transposed() : cover;
        // Both sides must exceed the wanted ones, so nothing is enlarged: a 4000x2000 file for a
        // 200x200 cover is read at 400x200, a 4000x150 one at its full size.
        if (full.width() > wanted.width() && full.height() > wanted.height())
            reader.setScaledSize(full.scaled(wanted, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (!image.isNull() && full.isValid()) {
        const QSize upright = turned ? full.transposed() : full;
        image.setText(kSourceWidth, QString::number(upright.width()));
        image.setText(kSourceHeight, QString::number(upright.height()));
    }
    return image;
}

QSize decodedFromSize(const QImage &image)
{
    bool hasWidth = false;
    bool hasHeight = false;
    const QSize size(image.text(kSourceWidth).toInt(&hasWidth), image.text(kSourceHeight).toInt(&hasHeight));
    return hasWidth && hasHeight ? size : QSize();
}

QImage coverImage(const QImage &image, QSize size)
{
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // At most one side is too long after scaling, and half the excess goes off each end: 300x200
    // cut to 200x200 starts at x = 50.
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                       size.height());
}

#include "nas_core/image/image_decode.h"

#include <QBuffer>
#include <QImageReader>

QImage decodeImage(const QByteArray &bytes, QSize cover)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!cover.isEmpty() && full.isValid()) {
        // The reader scales before it turns the picture: a quarter turn swaps the sides.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize wanted = turned ? cover.transposed() : cover;
        if (full.width() > wanted.width() && full.height() > wanted.height())
            reader.setScaledSize(full.scaled(wanted, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

QImage coverImage(const QImage &image, QSize size)
{
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                       size.height());
}

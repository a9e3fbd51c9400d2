/*
 * Turns a file reply that was already found into its thumbnail reply. thumbnailOf first swaps a
 * video's body for its still, then reduces the body if high quality was asked for, so a still is
 * reduced like a picture. The reduced copies stay in a process-wide table under a mutex.
 */
#include "testing/device/picture_thumbnails.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>

namespace fixture {

namespace {

constexpr int kHighSide = 1280;

// Made once per picture and size: pictures of many megapixels take a while to reduce.
QByteArray reducedCopy(const QByteArray &bytes, int side)
{
    static QMutex mutex;
    static QHash<QByteArray, QByteArray> made;
    // The digest has a fixed length, so the side's digits after it cannot be mistaken for part of
    // it.
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1) + QByteArray::number(side);
    {
        // The lock is not held while decoding; two threads may reduce the same picture, and the
        // later insert replaces an equal entry.
        QMutexLocker lock(&mutex);
        if (auto found = made.constFind(key); found != made.cend())
            return *found;
    }
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    QByteArray reduced = bytes;
    const QSize size = reader.size();
    // An unreadable or small picture keeps its own bytes; 4000x3000 becomes 1280x960.
    if (size.isValid() && std::max(size.width(), size.height()) > side) {
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull()) {
            QBuffer target(&reduced);
            reduced.clear();
            target.open(QIODevice::WriteOnly);
            image.save(&target, "JPEG", 85);
        }
    }
    QMutexLocker lock(&mutex);
    made.insert(key, reduced);
    return reduced;
}

bool isPicture(QByteArray bytes)
{
    QBuffer source(&bytes);
    return QImageReader(&source).canRead();
}

} // namespace

HttpResponse thumbnailOf(const DeviceCall &call, const DeviceContent &content, const QString &path,
                         HttpResponse original)
{
    // An error reply has no picture in its body, so it goes out untouched.
    if (original.status != 200)
        return original;
    if (fileType(path) == u"VIDEO") {
        // The device's decoder takes a picture under a video's name as a
        // one-frame video: its still is the picture itself.
        const std::optional<QByteArray> still = content.stillOf(original.body);
        if (!still && !isPicture(original.body))
            return HttpResponse::text(404, "no still of this video");
        if (still)
            original.body = *still;
    }
    if (queryText(call, "quality") != u"High")
        return original;
    original.body = reducedCopy(original.body, kHighSide);
    return original;
}

} // namespace fixture

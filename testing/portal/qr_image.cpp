#include "testing/portal/qr_image.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>

namespace fixture {

namespace {

constexpr int modules = 16;
constexpr int moduleSize = 8;
constexpr int side = modules * moduleSize;

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> values{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

} // namespace

QByteArray qrCodeImage(const QString &code)
{
    // 256 bits, one per module.
    const QByteArray bits = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256);
    QByteArray pixels;
    for (int y = 0; y < side; ++y) {
        pixels += '\0'; // no filter on this row
        for (int x = 0; x < side; ++x) {
            const int module = (y / moduleSize) * modules + x / moduleSize;
            const bool dark = (bits[module / 8] >> (module % 8)) & 1;
            pixels += dark ? '\0' : '\xFF';
        }
    }
    // Width, height, 8-bit depth, grey-scale, default compression, filter and no interlace.
    const QByteArray header = bigEndian(side) + bigEndian(side) + QByteArray("\x08\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header)
           + chunk("IDAT", qCompress(pixels).sliced(4)) // zlib data without Qt's length prefix
           + chunk("IEND", QByteArray());
}

} // namespace fixture

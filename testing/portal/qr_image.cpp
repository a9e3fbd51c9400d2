/*
 * Renders a code as a QR symbol in a PNG held in memory: libqrencode lays out the modules, and
 * QPainter draws the dark ones on a white image.
 */
#include "testing/portal/qr_image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>
#include <qrencode.h>

namespace fixture {

QByteArray qrCodeImage(const QString &code)
{
    const QByteArray text = code.toUtf8();
    // Version 0 lets the library choose the symbol's size for the text. The result must be
    // released with QRcode_free, hence the custom deleter.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> symbol(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    // A failed encoding gives an empty byte array.
    if (!symbol)
        return {};
    // The quiet zone lies on both sides: a symbol 21 modules wide makes 21 + 2 * 4 = 29, or 174
    // pixels at 6 each.
    const int modules = symbol->width + 2 * kQrQuietModules;
    QImage image(modules * kQrModulePixels, modules * kQrModulePixels, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < symbol->width; ++y) {
        for (int x = 0; x < symbol->width; ++x) {
            // The lowest bit of each module tells dark from light.
            if (symbol->data[y * symbol->width + x] & 1)
                painter.fillRect((x + kQrQuietModules) * kQrModulePixels, (y + kQrQuietModules) * kQrModulePixels,
                                 kQrModulePixels, kQrModulePixels, Qt::black);
        }
    }
    // Drawing must be finished before the image is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace fixture

#pragma once

#include <QByteArray>
#include <QString>

namespace fixture {

// A PNG for a QR code's "png_path": a scannable QR symbol of the code, with its
// quiet zone, each module drawn as a square of `kQrModulePixels` pixels.
inline constexpr int kQrModulePixels = 6;
inline constexpr int kQrQuietModules = 4;
QByteArray qrCodeImage(const QString &code);

} // namespace fixture

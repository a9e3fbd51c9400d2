#pragma once

#include <QByteArray>
#include <QString>

namespace fixture {

// A PNG for a QR code's "png_path": a grey-scale pattern drawn from the code, so
// that each code looks different. Not a scannable QR symbol.
QByteArray qrCodeImage(const QString &code);

} // namespace fixture

#pragma once

// The capture time of a JPEG in its Exif block (DateTimeOriginal): written
// by the demo into the pictures it draws, read by the device's album.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace fixture {

// `jpeg` with an Exif block holding `taken` right after its start marker.
QByteArray withExifDate(const QByteArray &jpeg, const QDateTime &taken);

// "YYYY-MM-DD HH:MM:SS" from the picture's DateTimeOriginal (or its
// DateTime); empty when the bytes hold neither.
QString exifDate(const QByteArray &jpeg);

} // namespace fixture

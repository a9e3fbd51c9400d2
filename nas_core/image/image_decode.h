#pragma once

// Turning downloaded bytes into a picture of the size a view draws, made to run
// off the UI thread.
#include <QByteArray>
#include <QImage>
#include <QSize>

// The picture in `bytes`, turned upright by its orientation tag and scaled down
// (never up) to the smallest size that still covers `cover`, its proportions
// kept; an empty `cover` keeps the full size. A null image when the bytes hold
// no picture.
QImage decodeImage(const QByteArray &bytes, QSize cover);

// The upright pixel size of the file a picture of decodeImage came from,
// whatever size it was decoded at; invalid for other pictures.
QSize decodedFromSize(const QImage &image);

// The middle of `image`, scaled to cover `size` and cropped to it.
QImage coverImage(const QImage &image, QSize size);

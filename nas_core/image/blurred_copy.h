#pragma once

// A blur cheap enough to run on the UI thread, for a picture behind a veil or
// a band of text.
#include <QImage>

// A copy of `image` about 2 × `radius` times smaller each way: drawn back at
// the full size (with smooth scaling) it stands for a blur of that radius.
QImage blurredCopy(const QImage &image, int radius);

#include "nas_core/image/blurred_copy.h"

#include <algorithm>

// The copy shrinks by halves, each step averaging two by two pixels, so that
// fine detail melts rather than leaving a pattern of its own.
QImage blurredCopy(const QImage &image, int radius)
{
    const QSize small(std::max(1, image.width() / (radius * 2)), std::max(1, image.height() / (radius * 2)));
    QImage soft = image;
    while (soft.width() / 2 >= small.width() && soft.height() / 2 >= small.height())
        soft = soft.scaled(soft.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return soft.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

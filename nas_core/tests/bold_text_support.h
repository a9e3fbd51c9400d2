#pragma once

// Whether a label's text shows bold as drawn: a face without the weight asked
// for (the Chinese one has no semi-bold) draws it regular.
#include <QImage>
#include <QLabel>

// The dark pixels that `widget` draws.
inline int inkOf(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            dark += pixel.alpha() > 128 && pixel.lightness() < 128 ? 1 : 0;
        }
    }
    return dark;
}

// Clearly more ink than the same text at the regular weight.
inline bool drawsBold(QLabel *label)
{
    QLabel regular(label->text());
    QFont font = label->font();
    font.setWeight(QFont::Normal);
    regular.setFont(font);
    regular.setStyleSheet(label->styleSheet().replace(QLatin1String("font-weight"), QLatin1String("x-weight")));
    regular.resize(label->size());
    regular.setAlignment(label->alignment());
    return inkOf(label) > inkOf(&regular) * 6 / 5;
}

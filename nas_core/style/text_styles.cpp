/*
 * Makes text styles from a colour, a pixel size and a weight on the CSS scale, and puts them on
 * widgets through the font and the palette. The getters all go through one helper and return a
 * fresh value, so a caller may change its copy freely. The last two functions give text for style
 * sheets instead.
 */
#include "nas_core/style/text_styles.h"

#include <QPalette>
#include <QWidget>

namespace {

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would drop; the
// translucent styles below depend on it.
TextStyle style(QRgb argb, qreal size, int weight = 400)
{
    return {QColor::fromRgba(argb), size, weight};
}

// Qt 6 font weights use the CSS scale, so 600 passes through unchanged; values outside the range
// are pulled in, 1000 becoming 900.
QFont::Weight qtWeight(int cssWeight)
{
    return QFont::Weight(std::clamp(cssWeight, 100, 900));
}

} // namespace

// Family, italics and the other properties come from the base font. The size is rounded to whole
// pixels, 13.5 becoming 14, and must not round to 0, which QFont refuses.
QFont TextStyle::font(const QFont &base) const
{
    QFont font = base;
    font.setPixelSize(qRound(fontSize));
    font.setWeight(qtWeight(weight));
    return font;
}

void TextStyle::applyTo(QWidget *widget) const
{
    widget->setFont(font(widget->font()));
    QPalette palette = widget->palette();
    // The three roles cover labels, text fields and buttons, so one call suits each of them. The
    // disabled group is left alone, so a disabled widget keeps its own disabled colour.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Active, role, color), palette.setColor(QPalette::Inactive, role, color);
    widget->setPalette(palette);
}

// The second argument of these four getters is the weight, whatever the parameter is called.
TextStyle getWhiteStyle(qreal fontSize, int fontWidget) { return style(0xFFFFFFFF, fontSize, fontWidget); }
TextStyle getBlackStyle(qreal fontSize, int fontWidget) { return style(0xFF000000, fontSize, fontWidget); }
TextStyle get2B2929Style(qreal fontSize, int fontWeight) { return style(0xFF2B2929, fontSize, fontWeight); }
TextStyle get4887f8Style(qreal fontSize, int fontWeight) { return style(0xFF4887F8, fontSize, fontWeight); }

// From here on a getter without a weight argument gets 400 unless it passes its own.
TextStyle get999999Style(qreal fontSize) { return style(0xFF999999, fontSize); }
TextStyle getC7C6C6Style(qreal fontSize) { return style(0xFFC7C6C6, fontSize); }
TextStyle get606266Style(qreal fontSize) { return style(0xFF606266, fontSize); }
TextStyle get909399Style(qreal fontSize) { return style(0xFF909399, fontSize); }
TextStyle get6476EEStyle(qreal fontSize) { return style(0xFF6476EE, fontSize); }
TextStyle get71AFF0Style(qreal fontSize) { return style(0xFF71AFF0, fontSize); }

TextStyle getA3A3A3Style(qreal fontSize) { return style(0xFFA3A3A3, fontSize); }
TextStyle getFC0000Style(qreal fontSize) { return style(0xFFFC0000, fontSize); }
// Black at alpha 0xA6, which is 166 of 255 or about 65% opaque.
TextStyle get65000000Style(qreal fontSize) { return style(0xA6000000, fontSize); }
TextStyle get2D2B2BStyle(qreal fontSize) { return style(0xFF2D2B2B, fontSize); }
TextStyle getBABABAStyle(qreal fontSize) { return style(0xFFBABABA, fontSize); }
TextStyle get7C7C7CStyle(qreal fontSize) { return style(0xFF7C7C7C, fontSize); }
TextStyle get08CC59Style(qreal fontSize) { return style(0xFF08CC59, fontSize); }
// The alpha is 0xCC, 204 of 255 or 80%; the 80 in the name is not the hex byte, which would be
// about half.
TextStyle get80FFFFFFStyle(qreal fontSize) { return style(0xCCFFFFFF, fontSize); }
TextStyle get70FFFFFFStyle(qreal fontSize) { return style(0xB3FFFFFF, fontSize); }
TextStyle getEC4343Style(qreal fontSize) { return style(0xFFEC4343, fontSize); }
TextStyle get969FA7Style(qreal fontSize) { return style(0xFF969FA7, fontSize); }
TextStyle getE5E5E5Style(qreal fontSize) { return style(0xFFE5E5E5, fontSize); }
TextStyle getA9A8A8Style(qreal fontSize) { return style(0xFFA9A8A8, fontSize); }

TextStyle get121D32Style() { return style(0xFF121D32, 16); }
TextStyle get20242AStyle() { return style(0xFF20242A, 14, 700); }
TextStyle getD6D5D5Style() { return style(0xFFD6D5D5, 12); }
TextStyle getFF6D6DStyle() { return style(0xFFFF6D6D, 14); }
TextStyle getFF4F4FStyle() { return style(0xFFFF4F4F, 14); }
TextStyle getEE3922Style() { return style(0xFFEE3922, 12); }
TextStyle get3784ffStyle() { return style(0xFF3784FF, 14); }
TextStyle get43CF7CStyle() { return style(0xFF43CF7C, 14); }
TextStyle getAFAFAFStyle() { return style(0xFFAFAFAF, 12); }
TextStyle getFF8D1AStyle() { return style(0xFFFF8D1A, 36, 500); }
TextStyle get616161Style() { return style(0xFF616161, 18); }
TextStyle get666666Style() { return style(0xFF666666, 12); }
TextStyle get111111Style() { return style(0xFF111111, 14); }
TextStyle get5767E2Style() { return style(0xFF5767E2, 14); }
TextStyle getA7ACBDStyle() { return style(0xFFA7ACBD, 12); }
TextStyle get999FB5Style() { return style(0xFF999FB5, 13); }
TextStyle getA7A8AAStyle() { return style(0xFFA7A8AA, 14); }
// Here the alpha byte is 0x80, about 50% opaque.
TextStyle get502b2929Style() { return style(0x802B2929, 14); }

// Gives "#aarrggbb" with the alpha first, as Qt style sheets read it: 0xA6000000 becomes
// "#a6000000". Web CSS expects the alpha last, so the text does not suit HTML.
QString cssColor(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// The type selectors also match subclasses, and a sheet set on a container reaches the buttons
// inside it, giving them all the 48 pixel minimum.
QString buttonIconStyle()
{
    return QStringLiteral("QToolButton,QPushButton{background:transparent;border:none;min-width:48px;min-height:48px;}");
}

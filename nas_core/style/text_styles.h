#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// One colour, one size and one weight; nothing else.
struct TextStyle
{
    QColor color;
    qreal fontSize = 14;
    int weight = 400; // CSS weight: 400 normal, 500 medium, 700 bold

    QFont font(const QFont &base = QFont()) const;
    // Sets the font and the text colour of a label or button.
    void applyTo(QWidget *widget) const;
};

// The kit's text styles, named after their colour.
TextStyle getWhiteStyle(qreal fontSize = 14, int fontWidget = 400);
TextStyle getBlackStyle(qreal fontSize = 14, int fontWidget = 400);
TextStyle get2B2929Style(qreal fontSize = 14, int fontWeight = 400);
TextStyle get4887f8Style(qreal fontSize = 14, int fontWeight = 400);

TextStyle get999999Style(qreal fontSize = 14);
TextStyle getC7C6C6Style(qreal fontSize = 14);
TextStyle get606266Style(qreal fontSize = 14);
TextStyle get909399Style(qreal fontSize = 14);
TextStyle get6476EEStyle(qreal fontSize = 14);
TextStyle get71AFF0Style(qreal fontSize = 14);

TextStyle getA3A3A3Style(qreal fontSize);
TextStyle getFC0000Style(qreal fontSize);
TextStyle get65000000Style(qreal fontSize);
TextStyle get2D2B2BStyle(qreal fontSize);
TextStyle getBABABAStyle(qreal fontSize);
TextStyle get7C7C7CStyle(qreal fontSize);
TextStyle get08CC59Style(qreal fontSize);
TextStyle get80FFFFFFStyle(qreal fontSize);
TextStyle get70FFFFFFStyle(qreal fontSize);
TextStyle getEC4343Style(qreal fontSize);
TextStyle get969FA7Style(qreal fontSize);
TextStyle getE5E5E5Style(qreal fontSize);
TextStyle getA9A8A8Style(qreal fontSize);

TextStyle get121D32Style();
TextStyle get20242AStyle();
TextStyle getD6D5D5Style();
TextStyle getFF6D6DStyle();
TextStyle getFF4F4FStyle();
TextStyle getEE3922Style();
TextStyle get3784ffStyle();
TextStyle get43CF7CStyle();
TextStyle getAFAFAFStyle();
TextStyle getFF8D1AStyle();
TextStyle get616161Style();
TextStyle get666666Style();
TextStyle get111111Style();
TextStyle get5767E2Style();
TextStyle getA7ACBDStyle();
TextStyle get999FB5Style();
TextStyle getA7A8AAStyle();
TextStyle get502b2929Style();

// A colour as a style-sheet value, alpha included ("#12000000").
QString cssColor(const QColor &color);

// A flat icon button: transparent in every state, at least 48 × 48.
QString buttonIconStyle();

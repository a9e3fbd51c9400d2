/*
 * Builds a push button whose look is one style sheet made from a Style and whose click runs a
 * stored callback. The constructor connects clicked once and the slot reads m_onPressed at each
 * click, so setOnPressed can swap the callback without connecting again. filled and outlined make
 * ready Styles for the constructor or setButtonStyle.
 */
#include "nas_core/widget/my_button.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"

MyButton::MyButton(const QString &text, std::function<void()> onPressed, Style style, QWidget *parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
    setOnPressed(std::move(onPressed));
    setButtonStyle(style);
}

// An empty callback disables the button, which then takes the colours of the :disabled rule.
void MyButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setEnabled(bool(m_onPressed));
}

void MyButton::setButtonStyle(const Style &style)
{
    m_style = style;
    setMinimumSize(style.width, style.height);
    // The padding goes top, right, bottom, left, as style sheets read it. The font size is rounded
    // to whole pixels, so 13.5 becomes 14.
    QString css = QStringLiteral("QPushButton{font-size:%1px;border-radius:%2px;padding:%3px %4px %5px %6px;")
                      .arg(qRound(style.fontSize))
                      .arg(style.radius)
                      .arg(style.padding.top())
                      .arg(style.padding.right())
                      .arg(style.padding.bottom())
                      .arg(style.padding.left());
    css += style.borderColor ? QStringLiteral("border:%1px solid %2;").arg(style.borderWidth).arg(cssColor(*style.borderColor))
                             : QStringLiteral("border:none;");
    css += QStringLiteral("background:%1;").arg(style.backgroundColor ? cssColor(*style.backgroundColor)
                                                                       : QStringLiteral("transparent"));
    if (style.textColor)
        css += QStringLiteral("color:%1;").arg(cssColor(*style.textColor));
    css += QStringLiteral("}QPushButton:disabled{");
    if (style.disabledBackgroundColor)
        css += QStringLiteral("background:%1;").arg(cssColor(*style.disabledBackgroundColor));
    if (style.disabledTextColor)
        css += QStringLiteral("color:%1;").arg(cssColor(*style.disabledTextColor));
    // Focus shows as a border at least 1 pixel wide, even on a button that has none, in a darker
    // shade of the border colour or else of the primary colour.
    css += QStringLiteral("}QPushButton:focus{outline:none;border:%1px solid %2;}")
               .arg(std::max<qreal>(style.borderWidth, 1))
               .arg(cssColor(style.borderColor.value_or(QColor(AppTheme::kPrimary)).darker(115)));
    setStyleSheet(css);
}

MyButton::Style MyButton::filled(qreal fontSize)
{
    Style style;
    style.fontSize = fontSize;
    style.textColor = Qt::white;
    style.backgroundColor = QColor(AppTheme::kPrimary);
    style.disabledBackgroundColor = QColor(AppTheme::kPrimary).lighter(140);
    return style;
}

// Text and border share `color`; the rest, disabled colours included, stays at Style's defaults.
MyButton::Style MyButton::outlined(QColor color, qreal fontSize)
{
    Style style;
    style.fontSize = fontSize;
    style.textColor = color;
    style.borderColor = color;
    return style;
}

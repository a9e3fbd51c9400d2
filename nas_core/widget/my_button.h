#pragma once

#include <QColor>
#include <QMargins>
#include <QPushButton>

#include <functional>
#include <optional>

// The kit's text button. Without an action it is disabled.
class MyButton : public QPushButton
{
    Q_OBJECT

public:
    struct Style
    {
        qreal fontSize = 20;
        std::optional<QColor> textColor;
        std::optional<QColor> disabledTextColor;
        std::optional<QColor> backgroundColor;
        std::optional<QColor> disabledBackgroundColor;
        qreal radius = 4;
        std::optional<QColor> borderColor; // the border side; none when absent
        qreal borderWidth = 1;
        int width = 80;  // minimum size
        int height = 48;
        QMargins padding{10, 0, 10, 0};
    };

    MyButton(const QString &text, std::function<void()> onPressed, Style style, QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setButtonStyle(const Style &style);
    const Style &buttonStyle() const { return m_style; }

    // The filled blue button with a white label, and the outlined one with a
    // label of the border's colour, as most dialogs use them.
    static Style filled(qreal fontSize = 16);
    static Style outlined(QColor color, qreal fontSize = 16);

private:
    Style m_style;
    std::function<void()> m_onPressed;
};

#pragma once

#include <QColor>
#include <QToolButton>

// The back arrow at the left of a pushed page's header: closes the page's
// route in the nearest navigator by itself. A page adds no pop of its own to
// it, or one press goes back two pages.
class BackArrowButton : public QToolButton
{
    Q_OBJECT

public:
    explicit BackArrowButton(QWidget *parent = nullptr, QColor color = QColor(0xFF2B2929));
};

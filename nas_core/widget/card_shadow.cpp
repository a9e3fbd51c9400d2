/*
 * Gives a widget a faint drop shadow, replacing any graphics effect it already had.
 */
#include "nas_core/widget/card_shadow.h"

#include <QGraphicsDropShadowEffect>

void addCardShadow(QWidget *card)
{
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 40));
    card->setGraphicsEffect(shadow);
}

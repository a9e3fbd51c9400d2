/*
 * Wraps a dialog's content in a frameless, transparent scroll area that fills the card. The card
 * must not have a layout yet, because one is installed here.
 */
#include "nas_pc/pages/setting/dialog_parts.h"

#include <QScrollArea>
#include <QVBoxLayout>

void setScrollingContent(QFrame *card, QWidget *content)
{
    auto *scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

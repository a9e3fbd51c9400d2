#pragma once

class QWidget;

// The soft shadow under the kit's raised white cards (dialogs, device cards).
void addCardShadow(QWidget *card);

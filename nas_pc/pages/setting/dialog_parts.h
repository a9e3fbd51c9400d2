#pragma once

#include "nas_core/dialog/dialog_card.h"

class QFrame;
class QWidget;

// Pieces shared by the dialogs of the user management.

// Puts `content` into `card` so that it scrolls when the window is too low.
void setScrollingContent(QFrame *card, QWidget *content);

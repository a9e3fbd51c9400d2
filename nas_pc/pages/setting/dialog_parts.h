#pragma once

#include <functional>

class QFrame;
class QToolButton;
class QWidget;

// Pieces shared by the dialogs of the user management.

// The close icon "login/icon_close_forgot_pwd" at the given size.
QToolButton *newCloseIcon(QWidget *parent, int size, std::function<void()> onTap);

// Puts `content` into `card` so that it scrolls when the window is too low.
void setScrollingContent(QFrame *card, QWidget *content);

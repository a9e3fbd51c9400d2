#pragma once

// Pieces shared by the file browser's dialogs.
#include "nas_core/widget/my_button.h"

#include <QString>

class DialogHost;
class QHBoxLayout;
class QLabel;
class QWidget;

// The light grey button beside a blue one (cancel).
MyButton::Style greyButtonStyle(int width, int height);
// The blue button (OK, background).
MyButton::Style blueButtonStyle(int width, int height);

// A dialog header: the plain-text title at `fontSize` over the whole width and
// the close icon of `iconSize` at the right; `title` receives the label.
QHBoxLayout *dialogHeader(QWidget *card, qreal fontSize, int iconSize, std::function<void()> onClose,
                          QLabel **title);

// Closes the dialog of `tag` on the application window, or the newest dialog
// when the tag is empty.
void closeFileDialog(const QString &tag = {});

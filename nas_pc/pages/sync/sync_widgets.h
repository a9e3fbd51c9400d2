#pragma once

// Pieces the sync page's dialogs share.
#include "nas_core/widget/my_button.h"

#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;

// The accent-blue button and the light-grey one of the dialogs: `size`, wider
// when the text needs it.
MyButton *syncBlueButton(const QString &text, std::function<void()> onPressed, QSize size);
MyButton *syncGreyButton(const QString &text, std::function<void()> onPressed, QSize size);
// A dialog's title row: the title at `fontSize` and a close icon that closes the dialog of `tag`.
QHBoxLayout *syncDialogTitleRow(const QString &title, qreal fontSize, const QString &tag, int closeSize, QLabel **label = nullptr);
// A plain label that may break anywhere, for paths and names without blanks.
QLabel *syncWrappingLabel(const QString &text);

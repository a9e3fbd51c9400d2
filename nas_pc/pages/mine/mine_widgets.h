#pragma once

#include "nas_core/style/text_styles.h"

#include <QString>

#include <functional>

class MyButton;
class QLabel;
class QWidget;

// Pieces the account's tab pages share.
namespace mine_widgets {

// The form width of the tab pages' fields.
constexpr int kFieldWidth = 366;

// The blue "OK" button (130 × 48), its label following the language.
MyButton *okButton(std::function<void()> onPressed, QWidget *parent);
// A plain-text label in `style` whose text follows the language.
QLabel *label(const TextStyle &style, std::function<QString()> text, QWidget *parent);

} // namespace mine_widgets

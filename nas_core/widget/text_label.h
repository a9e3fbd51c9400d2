#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QLabel;
class QWidget;
struct TextStyle;

// A plain-text label in `style` that wraps its words and reads `text` again at
// each language switch.
QLabel *newTextLabel(const TextStyle &style, std::function<QString()> text, Qt::Alignment alignment = Qt::AlignLeft,
                     QWidget *parent = nullptr);

#pragma once

// The rows of the context menus of device entries.
#include <QString>

#include <functional>

class QWidget;

// A 40-px entry: a tap closes the menu, then runs `onTap`; `trailing` follows the label.
QWidget *newFileMenuEntry(const QString &label, std::function<void()> onTap, QWidget *trailing = nullptr);
// Whether the file texts are shown in Chinese (the menus are narrower then).
bool fileTextsInChinese();
// The help icon after the dual-backup entry, explaining it in a tip above it.
QWidget *newDualHelpIcon();

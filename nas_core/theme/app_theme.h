#pragma once

#include <QColor>
#include <QPalette>

class QApplication;

// The application's look: one light scheme whatever the system's mode, whose
// primary colour is the accent of selected and active controls. Only the
// cards of the toasts and of the loading indicator follow the system's mode.
namespace AppTheme {

inline constexpr QRgb kPrimary = 0xFF4887F8;
// What tells that something is wrong: an unreachable device, a nearly full disk.
inline constexpr QRgb kDanger = 0xFFFF6D6D;

// Whether the system asks for a dark look (read from the platform's palette
// and the GTK theme name, so only before apply() replaces the palette).
bool systemPrefersDark();

// Puts the light scheme on the application: the Fusion style, which draws
// with the palette alone, scroll bars whose handle is the scheme's dark grey
// (darker under the pointer), and the scheme's palette for the application, the
// widget classes that platform themes give palettes of their own and the tool
// tips; a later change of the platform's theme puts it back. `systemDark` is
// the system's mode, for the cards that follow it.
void apply(QApplication &app, bool systemDark);

// The style sheet of the scroll bars of a dark page (the movie wall): slim,
// with a light translucent handle that shows on the dark.
QString darkPageScrollBarSheet();

// The light scheme's palette: every role of every colour group.
QPalette palette();

// The card behind a toast: translucent black, dark grey when the system is dark.
QColor toastBackground();

// The card of the loading indicator: black, dark grey when the system is dark.
QColor loadingBackground();

} // namespace AppTheme

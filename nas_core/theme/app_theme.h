#pragma once

#include <QColor>

class QApplication;

// The application's look: a light scheme whose primary colour is the accent
// of selected and active controls, and a dark palette when the system is dark.
namespace AppTheme {

inline constexpr QRgb kPrimary = 0xFF4887F8;
// What tells that something is wrong: an unreachable device, a nearly full disk.
inline constexpr QRgb kDanger = 0xFFFF6D6D;

// Whether the system asks for a dark look (read from the platform's palette
// and the GTK theme name before the application sets its own palette).
bool systemPrefersDark();

// Sets the palette of the light or dark scheme on the application.
void apply(QApplication &app, bool dark);

// Whether the dark scheme is in use.
bool isDark();

} // namespace AppTheme

#pragma once

class QApplication;

// How the desktop knows the program: the product's name on its windows, the
// version of the build, its icon and its desktop entry.
namespace AppIdentity {

// The window title.
inline constexpr auto kDisplayName = "QuelbarVexor";
// The installed desktop entry's name and the icon's, without extension.
inline constexpr auto kDesktopEntry = "com.quelbar.QuelbarVexor";
// The program's name, which names its data and configuration folders: kept
// as it always was, whatever the executable is called.
inline constexpr auto kApplicationName = "nas_client";

// Sets the names, the build's version and the window icon on the application.
void apply(QApplication &app);

} // namespace AppIdentity

#pragma once

// Whether the window surely has no display to open on: the platform Qt will
// use (the -platform argument, else QT_QPA_PLATFORM, else xcb) is one of X11
// or Wayland only, and neither DISPLAY nor WAYLAND_DISPLAY is set. Qt would
// then end with its own advice to reinstall; the client says what is missing
// instead. False whenever it cannot tell.
bool noDisplayForTheWindow(int argc, char **argv);

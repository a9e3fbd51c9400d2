#pragma once

// Opens web pages in the desktop's browser and local folders in its file
// manager, through the desktop's opener (xdg-open). The opener is watched to
// its end: it starts whatever the desktop names and reports by its exit code
// whether anything opened, so a desktop without a browser is found out even
// after the opener started. The opener is replaceable, so that tests stand in
// for a desktop without a browser or a file manager.
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// False when no program could be started for the address.
using DesktopOpener = std::function<bool(const QUrl &)>;

// An empty opener puts the desktop's own back.
void setDesktopOpener(DesktopOpener opener);

// The program that the desktop's own opener runs with the address, watched to
// its end; empty puts xdg-open back. Without a program of its own, a
// platform with no desktop (offscreen) opens nothing, as with Qt.
void setDesktopOpenerProgram(const QString &program);

// Opens `address`; `failed` runs when nothing could open it: at once when no
// opener can be started, or later when the opener ends in failure, as long
// as `context` lives.
void openOnDesktop(const QUrl &address, const QObject *context, std::function<void()> failed);

// Opens a web page; when no browser opens it, a dialog titled `title` shows
// the address for the user to open by hand.
void openPageOrShowAddress(const QUrl &address, const QString &title);

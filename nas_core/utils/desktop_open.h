#pragma once

// Opens web pages in the desktop's browser and local folders in its file
// manager. The opener is replaceable, so that tests stand in for a desktop
// without a browser or a file manager.
#include <QString>
#include <QUrl>

#include <functional>

// False when no program could be started for the address.
using DesktopOpener = std::function<bool(const QUrl &)>;

// An empty opener puts the desktop's own back.
void setDesktopOpener(DesktopOpener opener);

bool openOnDesktop(const QUrl &address);

// Opens a web page; when no browser can be started, a dialog titled `title`
// shows the address for the user to open by hand.
void openPageOrShowAddress(const QUrl &address, const QString &title);

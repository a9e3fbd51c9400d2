#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Registers this program for the current user as the handler of URLs of
// `scheme`, as `xdg-mime default` does: a desktop entry in
// `applicationsFolder` whose command starts `executable` with the URL as its
// one argument, made the scheme's default in the desktop's list of default
// applications `defaultsList` (mimeapps.list), whose other lines stay as they
// are. Each file is written only when its text changes. False, with a log
// line, when one cannot be read or written.
bool registerUrlScheme(const QString &scheme, const QString &applicationsFolder, const QString &defaultsList,
                       const QString &executable);

// The desktop entry's text; nothing when the executable path cannot be written
// in a command line (a line break in it).
std::optional<QByteArray> urlSchemeDesktopEntry(const QString &scheme, const QString &executable);

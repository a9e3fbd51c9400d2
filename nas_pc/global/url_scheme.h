#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Registers this program for the current user as the handler of URLs of
// `scheme`: a desktop entry in `applicationsFolder` whose command starts
// `executable` with the URL as its one argument. The entry is written only
// when its text changed. False, with a log line, when it cannot be written.
bool registerUrlScheme(const QString &scheme, const QString &applicationsFolder, const QString &executable);

// The desktop entry's text; nothing when the executable path cannot be written
// in a command line (a line break in it).
std::optional<QByteArray> urlSchemeDesktopEntry(const QString &scheme, const QString &executable);

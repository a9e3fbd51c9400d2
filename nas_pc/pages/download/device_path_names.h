#pragma once

#include <QString>

#include <optional>

// A name that may become one segment of a device path: not empty, not "."
// or "..", without "/" or "\".
bool isPlainName(const QString &name);

// "/" + `relative` when every segment of it is a plain name; nothing else.
std::optional<QString> plainDevicePath(const QString &relative);

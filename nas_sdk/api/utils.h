#pragma once

#include <QString>

#include <optional>

// Joins a device path and an optional part, URL path style: the part counts as
// relative (leading "/" dropped), and the result is normalised (repeated "/"
// collapsed, "." removed, ".." resolved).
//   join("/fs/file", "U1000") == join("/fs/file", "/U1000") == "/fs/file/U1000"
QString join(const QString &base, const std::optional<QString> &part = std::nullopt);

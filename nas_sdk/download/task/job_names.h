#pragma once

// Job names of download tasks come from the device; these checks keep every
// local path they lead to inside the folder that the user chose.
#include <QString>

#include <optional>

// Whether a job's name, relative to its task's local folder, stays inside it:
// not absolute and without a ".." or "." segment.
bool staysInside(const QString &relativeName);

// The child job name of a device entry listed in a folder job ("<folder job
// name>/<entry name>"), when the entry lies directly inside the listed folder
// and its own name is a plain name; nothing otherwise.
std::optional<QString> childJobName(const QString &folderJobName, const QString &folderPath, const QString &entryPath);

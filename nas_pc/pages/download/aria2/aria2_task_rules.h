#pragma once

// How an aria2 task is named, measured and placed on the device: the rules the
// tables, the delete operations and the open-folder button share.
#include "nas_sdk/struct/aria2.h"

#include <QColor>
#include <QString>

#include <optional>

namespace aria2_rules {

// The torrent's name, or the name of the sub-folder of the download folder
// that holds the first file (with that file's extension), or the last file's
// name; the short form cuts a torrent or folder name to 30 characters + "...".
QString getName(const SdkAria2ListItem &item, bool full);

// completedLength / totalLength, 0 when either is 0.
double progressRatio(const SdkAria2ListItem &item);
// The ratio rounded to one decimal, as a whole percentage ("50%" for 0.456).
QString progressText(const SdkAria2ListItem &item);
QColor progressColor(const QString &status);

// "error", or "complete" without the whole length in.
bool isErrorStatus(const SdkAria2ListItem &item);
QString getStatusName(const QString &status);

// The part of the task's "dir" after the user's name ("/下载" for the dir
// /data/U1000/下载 and the user U1000); nothing when the dir does not lie in
// the user's space or climbs out of it.
std::optional<QString> userFolder(const QString &dir, const QString &uname);

// What the task downloaded, relative to the user's space, for removal with
// the task: the torrent's folder, the "[METADATA]" name or the first-level
// folder of the task's dir that holds its first file. Nothing for a file
// that lies directly in the task's dir, or when a name is not plain.
std::optional<QString> removePath(const SdkAria2ListItem &item, const QString &uname);

// The folder of the file page that shows a finished task's data.
QString openFolderPath(const SdkAria2ListItem &item, const QString &uname);

} // namespace aria2_rules

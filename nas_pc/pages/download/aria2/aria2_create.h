#pragma once

// Creating aria2 tasks on the device from what the user gives: a link typed
// into the link dialog, or a torrent file from the computer.
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace aria2_create {

// Torrent files above this size are refused before they are read.
inline constexpr qint64 kMaxTorrentBytes = 10 * 1024 * 1024;

// Sends the text's first line: a magnet link as a PikPak task, anything else
// as a link task. A success is shown as a toast; a refusal gives its reason.
QCoro::Task<std::optional<QString>> addLink(QString uname, QString text);

// Sends the torrent file at `localPath` (Base64) as a PikPak task.
QCoro::Task<> addTorrentFile(QString uname, QString localPath);

} // namespace aria2_create

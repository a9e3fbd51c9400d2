#pragma once

// The addresses the media player opens: http, https and local files only.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace media {

// The text handed to the engine for `address`, or nothing when its scheme is
// not one the player opens (ftp, rtmp, data, a script-like or unknown scheme,
// a local path that is not absolute).
std::optional<QByteArray> engineTarget(const QUrl &address);

// The demuxer's options for a playlist: what its media refer to (HLS
// segments, keys, nested playlists) may be opened over the network only,
// unless the user opened local files, which may refer to other local files.
QByteArray demuxerOptions(bool localMedia);

// The error reported for a refused address. It names the scheme only: an
// address may carry a session in its query.
QString refusedAddressText(const QUrl &address);

} // namespace media

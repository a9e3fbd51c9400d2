#pragma once

// The bodies of the device's media play endpoint: a file's bytes with HTTP
// byte ranges, and the HLS playlists and segments of its transcodes.
#include "testing/device/device_content.h"
#include "testing/http/http_message.h"

namespace fixture {

// The whole file, or the part that the request's Range header asks for
// (206 with Content-Range; 416 when the range lies outside the file).
HttpResponse rangedMedia(const HttpRequest &request, const QByteArray &bytes, const QString &name);

// "<owner>/<path>?q=<quality>": the playlist of that rendition, its segment
// lines pointing at "<file name>.hls/<quality>/<segment>" beside the file with
// the request's session; nothing when the file has no such rendition.
std::optional<HttpResponse> renditionPlaylist(const HttpRequest &request, const DeviceContent &content,
                                              const QString &owner, const QString &path);

// "<owner>/<path>.hls/<quality>/<segment>": one segment; nothing when the path
// names none.
std::optional<HttpResponse> renditionSegment(const HttpRequest &request, const DeviceContent &content,
                                             const QString &owner, const QString &path);

// The device's quality list of a file: the untranscoded source first, then
// one entry per rendition; nothing when the file has no renditions.
std::optional<nlohmann::ordered_json> renditionPlayList(const DeviceContent &content, const QString &owner,
                                                        const QString &path);

} // namespace fixture

#pragma once

#include <QString>
#include <QUrl>

// The maker's portal: host of sign-in and the other portal calls, of the user
// refresh and of the device-event socket, and the relay whenever a user record
// names none. Read from the SDK settings ("portalHost"), so tests and the demo
// point it at loopback.
QString originServer();

// "https://" + originServer() with an empty path: the current server whenever
// no probe result is available.
QUrl originServerUri();

// The root path segment of the device web API, appended to a server's URI.
inline constexpr char16_t deviceRootSegment[] = u"/hollvue";

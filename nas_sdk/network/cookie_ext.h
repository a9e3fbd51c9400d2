#pragma once

// The session that a sign-in reply sets in its "Set-Cookie" headers.
#include "nas_sdk/network/nas_request.h"

#include <QString>

#include <optional>

namespace CookieExt {

// The value after "sessionid=" up to the last ";" of the first header line
// that holds one; nothing without such a line.
std::optional<QString> sid(const NasReply &reply);
// The same for "serial=": the device serial.
std::optional<QString> nas(const NasReply &reply);

} // namespace CookieExt

#pragma once

// The device's reduced copies of pictures, as its thumbnail endpoint serves them.
#include "testing/device/content_calls.h"
#include "testing/http/http_message.h"

namespace fixture {

// The thumbnail of a found file: a video's is the still the device took of it
// (a 404 when it could not read the video); a picture's, asked for in "High"
// quality, a JPEG whose longest side is at most 1280; anything else (another
// quality, a picture small already, a file that is no picture, an error) is
// passed on as it is.
HttpResponse thumbnailOf(const DeviceCall &call, const DeviceContent &content, const QString &path,
                         HttpResponse original);

} // namespace fixture

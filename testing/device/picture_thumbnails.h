#pragma once

// The device's reduced copies of pictures, as its thumbnail endpoint serves them.
#include "testing/device/content_calls.h"
#include "testing/http/http_message.h"

namespace fixture {

// A found picture's body, asked for in "High" quality, becomes a JPEG whose
// longest side is at most 1280; anything else (another quality, a picture
// small already, a file that is no picture, an error) is passed on as it is.
HttpResponse thumbnailOf(const DeviceCall &call, HttpResponse original);

} // namespace fixture

#pragma once

// The device's reduced copies of pictures, as its thumbnail endpoint serves them.
#include "testing/device/content_calls.h"
#include "testing/http/http_message.h"

namespace fixture {

// A found picture's body becomes a JPEG whose longest side is at most that of
// the call's quality ("High": 1280, otherwise 320); anything else (a picture
// small already, a file that is no picture, an error) is passed on as it is.
HttpResponse thumbnailOf(const DeviceCall &call, HttpResponse original);

} // namespace fixture

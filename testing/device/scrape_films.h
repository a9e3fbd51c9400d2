#pragma once

// What the scrape of a device folder finds, and the films it adds to the
// library once its scan has ended.
#include "testing/device/device_content.h"

#include <chrono>

namespace fixture {

// The paths of the video files under `folder` in the owner's space, at any
// depth, in path order.
nlohmann::ordered_json videosUnder(DeviceContent &content, const QString &owner, const QString &folder);

// A source record whose scan has ended: the videos it found (its "videos")
// join the library as films added at device time `now`; the record keeps
// no list of them.
void addScrapedFilms(DeviceContent &content, nlohmann::ordered_json &source, std::chrono::milliseconds now);

} // namespace fixture

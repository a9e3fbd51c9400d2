#pragma once

// The texts of one scrape-source row: its name, the count of scraped and
// found videos, the line under the name and the state at the right.
#include "nas_sdk/struct/movie_wall.h"

#include <QString>

namespace poster {

// A name of more than 50 characters: its first 50 and "...".
QString scrapeSourceName(const SdkScrapeListData &source);
QString scrapeSourceCount(const SdkScrapeListData &source);
// The file being scraped, the scan, or where the source lies.
QString scrapeSourceContent(const SdkScrapeListData &source);
QString scrapeSourceState(const SdkScrapeListData &source);

// Waiting or scanning: the row shows the progress.
bool isScrapeSourceRunning(const SdkScrapeListData &source);
// The partner's video-content folder and what lies in it cannot be removed.
bool isPartnerContentSource(const SdkScrapeListData &source);

} // namespace poster

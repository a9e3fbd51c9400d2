#pragma once

// The device strategy that sets the language the device scrapes film
// information in: the whole module map with the movie wall's entry changed.
#include "nas_sdk/struct/json.h"

#include <QDateTime>
#include <QString>

namespace poster {

// "yyyy-MM-dd HH:mm:ss.mmm", then the microseconds' three digits unless zero
// (whole milliseconds here: never).
QString strategyUpdateTime(const QDateTime &time);

// The body of the strategy write for `code` ("CN" or "EN"): `modules` with
// its "moviewall" entry, when it has one, set to that language and enabled.
Json scrapeLanguageStrategy(Json modules, const QString &code, const QString &sn, const QDateTime &time);

} // namespace poster

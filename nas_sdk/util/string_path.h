#pragma once

#include <QString>

namespace Path {

// A device path made safe to put into a request URL: every "/"-separated
// segment is percent-encoded (all but ASCII letters, digits and "-._~"), so
// that names holding "#", "?", "&", "%" or "\" reach the device unchanged.
// Give it the path alone (no scheme, host or query) and encode it once; the
// result is already encoded (QUrl::setPath(result, QUrl::TolerantMode)).
QString requestSafe(const QString &path);

// A local relative path split by the running platform's separators and joined
// with "/"; empty parts are dropped.
QString platformToPosix(const QString &path);

} // namespace Path

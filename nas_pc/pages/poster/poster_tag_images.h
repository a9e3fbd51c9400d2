#pragma once

// The pictures of the content-type and picture-quality tiles, chosen by the
// tag's name compared exactly.
#include <QString>

namespace poster {

QString genreImage(const QString &name);
QString qualityImage(const QString &name);

} // namespace poster

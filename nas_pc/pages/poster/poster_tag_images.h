#pragma once

// The pictures of the content-type and picture-quality tiles, chosen by the
// tag's name compared exactly, and the genres' labels in the UI's language.
#include <QString>

namespace poster {

QString genreImage(const QString &name);
// The genre's label in the UI's language whatever language the device named
// it in; a name we have no label for as it is.
QString genreLabel(const QString &name);
QString qualityImage(const QString &name);

} // namespace poster

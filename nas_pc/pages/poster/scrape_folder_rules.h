#pragma once

// What the add-folder dialog offers of a listed folder, and how its path
// moves one folder down or up.
#include "nas_sdk/struct/file_item.h"

#include <QString>

namespace poster {

// A folder that is neither a system nor a USB folder, or a folder with one of
// the names a device gives its download and copy folders. Files never pass.
bool isScrapeFolderChoice(const SdkFileItem &entry);

// "/" followed by the non-empty segments of current + "/" + name.
QString childFolderPath(const QString &current, const QString &name);

// One folder up; the top folder "/" stays where it is.
QString parentFolderPath(const QString &current);

} // namespace poster

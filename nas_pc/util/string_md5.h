#pragma once

#include <QString>

namespace Md5Extension {

// The 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes.
QString generateMD5(const QString &text);

} // namespace Md5Extension

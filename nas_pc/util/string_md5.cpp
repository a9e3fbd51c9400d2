/*
 * Hashes a text's UTF-8 bytes with MD5; an empty text also gives 32 digits.
 */
#include "nas_pc/util/string_md5.h"

#include <QCryptographicHash>

namespace Md5Extension {

QString generateMD5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace Md5Extension

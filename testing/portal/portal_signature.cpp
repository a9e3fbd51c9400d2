/*
 * Computes the signature that a tool call's JSON body must carry. The fields are filtered, turned
 * into text and sorted, then joined with their values encoded, and the signing key is added before
 * hashing. For the fields b=1, a="x y" and c=null, the hashed text is a=x%20y&b=1&key= followed by
 * the key.
 */
#include "testing/portal/portal_signature.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace fixture {

namespace {

// Written out here rather than taken from the client, so that the fake checks
// the client instead of agreeing with it by construction.
QByteArray encodeComponent(const QByteArray &utf8)
{
    // Works on UTF-8 bytes, not characters: é is the two bytes C3 A9 and becomes %C3%A9.
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                                || (byte >= '0' && byte <= '9') || QByteArrayView("-_.!~*'()").contains(c);
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xF];
        }
    }
    // Safe for a value that holds the text %2B itself, since its percent sign has become %25 and
    // %252B does not match.
    return encoded.replace("%2B", "+");
}

QByteArray textOf(const nlohmann::ordered_json &value)
{
    // Dumping a string would add quotes and escapes, so strings are taken raw. Other values use
    // their compact JSON form, such as 5 or true.
    if (value.is_string())
        return QByteArray::fromStdString(value.get<std::string>());
    return QByteArray::fromStdString(value.dump());
}

} // namespace

QString portalSignature(const nlohmann::ordered_json &body, const QString &signKey)
{
    std::vector<std::pair<QString, QByteArray>> pairs;
    if (body.is_object()) {
        for (const auto &[key, value] : body.items()) {
            // Zero, false and empty arrays or objects are not skipped and take part in the
            // signature.
            if (value.is_null() || (value.is_string() && value.get<std::string>().empty()))
                continue;
            pairs.emplace_back(QString::fromStdString(key), textOf(value));
        }
    }
    // Sorted as QString, so the order follows UTF-16 code units whatever order the body was
    // written in.
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QByteArray text;
    for (const auto &[key, value] : pairs) {
        if (!text.isEmpty())
            text += '&';
        text += key.toUtf8() + '=' + encodeComponent(value);
    }
    text += "&key=" + signKey.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace fixture

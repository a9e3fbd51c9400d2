/*
 * Turns a JSON body into one sorted line of text, appends the signing key from the current
 * settings and returns the MD5 of the whole.
 */
#include "nas_sdk/util/utils.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QCryptographicHash>
#include <QMap>
#include <QStringList>

namespace NasUtils {

namespace {

// Characters that encodeURIComponent leaves alone besides letters and digits.
const QByteArray uriComponentSafe = QByteArrayLiteral("-_.!~*'()");

QString encodeUriComponent(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(uriComponentSafe));
}

} // namespace

QString getSignValue(const Json &params)
{
    Json logged = params;
    // Only the logged copy loses the captcha; the signature is built from params, which still
    // holds it. The check matters because erasing by key throws on JSON that is not an object.
    if (logged.is_object())
        logged.erase("captcha");
    Log::i(QStringLiteral("params :") + jsonTextForm(logged));

    QMap<QString, QString> sorted; // QString order: by UTF-16 code unit
    if (params.is_object()) {
        for (const auto &[key, value] : params.items()) {
            // Only null and "" are left out; 0, false and empty arrays or objects are signed.
            if (value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty()))
                continue;
            // Encoding turns "%" into "%25", so a literal "%2B" in a value is "%252B" by now and
            // this replacement touches real plus signs only. The key itself is not encoded.
            sorted.insert(QString::fromStdString(key), encodeUriComponent(jsonTextForm(value)).replace(QStringLiteral("%2B"), QStringLiteral("+")));
        }
    }
    QStringList pairs;
    for (auto it = sorted.cbegin(); it != sorted.cend(); ++it)
        pairs.append(it.key() + u'=' + it.value());
    // When no pair is left, the text starts directly with "&key=".
    const QString textToSign = pairs.join(u'&') + QStringLiteral("&key=") + SdkSettings::current().signKey;

    const QString signValue = QString::fromLatin1(
        QCryptographicHash::hash(textToSign.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    Log::i(QStringLiteral("signValue :") + signValue);
    return signValue;
}

} // namespace NasUtils

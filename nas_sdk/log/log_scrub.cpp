#include "nas_sdk/log/log_scrub.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <mutex>
#include <shared_mutex>

namespace {

// The keys whose values are secrets, as a pattern. A key must stand alone:
// "nas" matches, "nas_name" and "sidebar" do not.
const QString kSecretKey = QString::fromUtf8(
    R"re((?<![A-Za-z0-9_])(?:sid|session_?id|nas|captcha|sign)re"
    R"re(|[A-Za-z0-9_]*(?:pwd|passwd|password)[A-Za-z0-9_]*|[A-Za-z0-9_]*token))re");

struct Rule
{
    QRegularExpression pattern;
    QString replacement;
};

QRegularExpression secretPattern(const char *shape)
{
    return QRegularExpression(QString::fromUtf8(shape).arg(kSecretKey), QRegularExpression::CaseInsensitiveOption);
}

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table{
        // "key": "value"
        {secretPattern(R"re(("%1"\s*:\s*)"(?:[^"\\]|\\.)*")re"), QString::fromUtf8(R"re(\1"***")re")},
        // "key": 123 / true
        {secretPattern(R"re(("%1"\s*:\s*)(?:-?[0-9][0-9.eE+-]*|true|false))re"),
         QString::fromUtf8(R"re(\1"***")re")},
        // JSON held in a JSON string: \"key\": \"value\" or \"key\": 123
        {secretPattern(R"re((\\"%1\\"\s*:\s*)(?:\\"[^"\\]*\\"|-?[0-9][0-9.eE+-]*))re"),
         QString::fromUtf8(R"re(\1\"***\")re")},
        // key=value in queries, forms, cookies and plain text
        {secretPattern(R"re((%1\s*=\s*)[^&\s"',;#)}\]]*)re"), QString::fromUtf8(R"re(\1***)re")},
    };
    return table;
}

struct Secrets
{
    std::shared_mutex mutex;
    QSet<QString> values;
};

Secrets &secrets()
{
    static Secrets instance;
    return instance;
}

} // namespace

QString scrubSecrets(const QString &text)
{
    QString result = text;
    {
        Secrets &registered = secrets();
        std::shared_lock lock(registered.mutex);
        for (const QString &value : std::as_const(registered.values))
            result.replace(value, QStringLiteral("***"));
    }
    if (!result.contains(QLatin1Char('=')) && !result.contains(QLatin1Char(':')))
        return result;
    for (const Rule &rule : rules())
        result.replace(rule.pattern, rule.replacement);
    return result;
}

void registerLogSecret(const QString &value)
{
    if (value.size() < 4)
        return;
    Secrets &registered = secrets();
    std::unique_lock lock(registered.mutex);
    registered.values.insert(value);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
    if (encoded != value)
        registered.values.insert(encoded);
}

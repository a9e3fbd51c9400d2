#include "nas_sdk/log/log_scrub.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace {

// The keys whose values are secrets, as a pattern. A key must stand alone:
// "nas" matches, "nas_name" and "sidebar" do not.
const QString kSecretKey = QString::fromUtf8(
    R"re((?<![A-Za-z0-9_])(?:(?:[A-Za-z0-9]+_)?sid|[A-Za-z0-9_]*session(?:_?id)?)re"
    R"re(|(?:[A-Za-z0-9]+_)?nas(?:_?sn)?|[A-Za-z0-9_]*serial|uuid|term_?uniq_?id)re"
    R"re(|[A-Za-z0-9_]*captcha|sign(?:_?value)?|key|[A-Za-z0-9_]*secret[A-Za-z0-9_]*)re"
    R"re(|[A-Za-z0-9_]*(?:pwd|passwd|password)[A-Za-z0-9_]*|[A-Za-z0-9_]*token))re");

// The keys whose values are phone numbers.
const QString kPhoneKey =
    QString::fromUtf8(R"re((?<![A-Za-z0-9_])(?:[A-Za-z0-9_]*phone[A-Za-z0-9_]*|mobile|tel|msisdn))re");

// The value of a key=value or "key : value" pair.
const char kPlainValue[] = R"re([^&\s"',;#)}\]])re";

// Phone numbers standing alone: international ones ("+" or its URL form, then
// 6 to 15 digits, blanks or dashes between) and mainland mobile numbers (11
// digits from 13 to 19, or 3-4-4 groups).
const char kInternationalNumber[] = R"re((?<![A-Za-z0-9])(?:\+|%2B)[0-9](?:[ -]?[0-9]){5,14}(?![0-9]))re";
const char kMainlandMobileNumber[] = R"re((?<![A-Za-z0-9.])1[3-9][0-9](?:[ -]?[0-9]{4}){2}(?![0-9]))re";

constexpr std::size_t kMaxShortLivedSecrets = 128;

struct Rule
{
    QRegularExpression pattern;
    QString replacement;
};

// A value under a key: group 1 is what precedes it, group 2 the value; `bareQuote`
// is put around a masked value that had no quotes.
struct KeyedRule
{
    QRegularExpression pattern;
    QString bareQuote;
};

// `shape` with %1 for the key and, in some shapes only, %2 for a plain value.
QRegularExpression keyPattern(const char *shape, const QString &key)
{
    QString pattern = QString::fromUtf8(shape);
    pattern.replace(QStringLiteral("%1"), key).replace(QStringLiteral("%2"), QString::fromUtf8(kPlainValue));
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

const std::vector<Rule> &secretRules()
{
    static const std::vector<Rule> table{
        // "key": "value"
        {keyPattern(R"re(("%1"\s*:\s*)"(?:[^"\\]|\\.)*")re", kSecretKey), QString::fromUtf8(R"re(\1"***")re")},
        // "key": 123 / true
        {keyPattern(R"re(("%1"\s*:\s*)(?:-?[0-9][0-9.eE+-]*|true|false))re", kSecretKey),
         QString::fromUtf8(R"re(\1"***")re")},
        // JSON held in a JSON string: \"key\": \"value\" or \"key\": 123
        {keyPattern(R"re((\\"%1\\"\s*:\s*)(?:\\"[^"\\]*\\"|-?[0-9][0-9.eE+-]*))re", kSecretKey),
         QString::fromUtf8(R"re(\1\"***\")re")},
        // key=value in queries, forms and cookies; "key : value" in plain text
        {keyPattern(R"re((%1\s*[=:：]\s*)%2*)re", kSecretKey), QString::fromUtf8(R"re(\1***)re")},
    };
    return table;
}

const std::vector<KeyedRule> &phoneKeyRules()
{
    static const std::vector<KeyedRule> table{
        {keyPattern(R"re(("%1"\s*:\s*)("(?:[^"\\]|\\.)*"|[0-9]+))re", kPhoneKey), QStringLiteral("\"")},
        {keyPattern(R"re((\\"%1\\"\s*:\s*)(\\"[^"\\]*\\"|[0-9]+))re", kPhoneKey), QStringLiteral("\\\"")},
        {keyPattern(R"re((%1\s*[=:：]\s*)(%2+))re", kPhoneKey), QString()},
    };
    return table;
}

const std::vector<QRegularExpression> &phoneNumberPatterns()
{
    static const std::vector<QRegularExpression> table{
        QRegularExpression(QString::fromUtf8(kInternationalNumber), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QString::fromUtf8(kMainlandMobileNumber)),
    };
    return table;
}

// "***" and the last 4 digits of a phone number; nothing for a value of 4
// digits or fewer, which is no phone number.
std::optional<QString> maskedPhoneNumber(QStringView value)
{
    QString digits;
    for (const QChar c : value) {
        if (c.isDigit())
            digits += c;
    }
    if (digits.size() <= 4)
        return std::nullopt;
    return QStringLiteral("***") + digits.right(4);
}

void replaceEach(QString &text, const QRegularExpression &pattern,
                 const std::function<QString(const QRegularExpressionMatch &)> &replacement)
{
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    if (!matches.hasNext())
        return;
    QString result;
    qsizetype copied = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += replacement(match);
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    text = result;
}

QString maskedKeyedValue(const QRegularExpressionMatch &match, const QString &bareQuote)
{
    const QString value = match.captured(2);
    const std::optional<QString> masked = maskedPhoneNumber(value);
    if (!masked)
        return match.captured(0);
    QString quote = bareQuote;
    if (value.startsWith(QStringLiteral("\\\"")))
        quote = QStringLiteral("\\\"");
    else if (value.startsWith(u'"'))
        quote = QStringLiteral("\"");
    return match.captured(1) + quote + *masked + quote;
}

bool mayHoldPhoneNumber(const QString &text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }) > 4;
}

struct Secrets
{
    std::shared_mutex mutex;
    QSet<QString> lasting;
    std::deque<QString> shortLived; // oldest first
};

Secrets &secrets()
{
    static Secrets instance;
    return instance;
}

// The value as written and as it appears in a URL.
QStringList writtenForms(const QString &value)
{
    QStringList forms{value};
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
    if (encoded != value)
        forms.append(encoded);
    return forms;
}

QString withoutRegisteredSecrets(const QString &text)
{
    QString result = text;
    Secrets &registered = secrets();
    std::shared_lock lock(registered.mutex);
    for (const QString &value : std::as_const(registered.lasting))
        result.replace(value, QStringLiteral("***"));
    for (const QString &value : registered.shortLived)
        result.replace(value, QStringLiteral("***"));
    return result;
}

} // namespace

QString scrubSecrets(const QString &text)
{
    QString result = withoutRegisteredSecrets(text);
    if (result.contains(QLatin1Char('=')) || result.contains(QLatin1Char(':'))) {
        for (const Rule &rule : secretRules())
            result.replace(rule.pattern, rule.replacement);
        for (const KeyedRule &rule : phoneKeyRules()) {
            replaceEach(result, rule.pattern,
                        [&rule](const QRegularExpressionMatch &match) { return maskedKeyedValue(match, rule.bareQuote); });
        }
    }
    if (mayHoldPhoneNumber(result)) {
        for (const QRegularExpression &pattern : phoneNumberPatterns()) {
            replaceEach(result, pattern,
                        [](const QRegularExpressionMatch &match) { return *maskedPhoneNumber(match.captured(0)); });
        }
    }
    return result;
}

QString maskedAddress(const QString &address)
{
    return address.isEmpty() ? QString() : QStringLiteral("***");
}

QString withHostMasked(QString text, const QUrl &url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return text;
    // The host with its port first, as a URL writes them ("[...]" around IPv6).
    const QString authority = url.adjusted(QUrl::RemoveUserInfo).authority();
    if (authority != host)
        text.replace(authority, QStringLiteral("***"), Qt::CaseInsensitive);
    return text.replace(host, QStringLiteral("***"), Qt::CaseInsensitive);
}

void registerLogSecret(const QString &value)
{
    if (value.size() < 4)
        return;
    Secrets &registered = secrets();
    std::unique_lock lock(registered.mutex);
    for (const QString &form : writtenForms(value))
        registered.lasting.insert(form);
}

void registerShortLivedLogSecret(const QString &value)
{
    if (value.size() < 4)
        return;
    Secrets &registered = secrets();
    std::unique_lock lock(registered.mutex);
    for (const QString &form : writtenForms(value)) {
        if (std::find(registered.shortLived.cbegin(), registered.shortLived.cend(), form) == registered.shortLived.cend())
            registered.shortLived.push_back(form);
    }
    while (registered.shortLived.size() > kMaxShortLivedSecrets)
        registered.shortLived.pop_front();
}

/*
 * Scans a reply's set-cookie lines in order and returns the first capture of a given pattern.
 */
#include "nas_sdk/network/cookie_ext.h"

#include <QRegularExpression>

namespace {

std::optional<QString> firstMatch(const NasReply &reply, const QRegularExpression &pattern)
{
    for (const QByteArray &line : reply.headerValues("set-cookie")) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

} // namespace

namespace CookieExt {

std::optional<QString> sid(const NasReply &reply)
{
    // The greedy match runs to the last semicolon: "sessionid=ab; Path=/; Secure" gives "ab;
    // Path=/", and a value with no semicolon after it does not match.
    static const QRegularExpression pattern(QStringLiteral("(?<=sessionid=)(.*)(?=;)"));
    return firstMatch(reply, pattern);
}

std::optional<QString> nas(const NasReply &reply)
{
    static const QRegularExpression pattern(QStringLiteral("(?<=serial=)(.*)(?=;)"));
    return firstMatch(reply, pattern);
}

} // namespace CookieExt

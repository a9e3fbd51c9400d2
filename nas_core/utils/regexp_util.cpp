/*
 * Holds text checks and rewrites for forms, links and file names. The password check reports its
 * failure by toast, while the others just return a result. The link rewrite finds candidates with
 * a loose pattern and leaves the exact address check to the IPv4 rule.
 */
#include "nas_core/utils/regexp_util.h"

#include "nas_core/toast/toast_queue.h"

#include "nas_file_manager/i18n/strings.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

using nas_file_manager::i18n::t;

bool RegexpUtil::passWordCheck(const QString &password)
{
    if (password.isEmpty()) {
        showToast(t().login().passwordCannotBeEmpty());
        return false;
    }
    if (password.size() <= 5) {
        showToast(t().mine().passwordCannotBeLessThanSixCharacters());
        return false;
    }
    // The two lookaheads each scan from the start without consuming text, so digit and letter may
    // come in any order: "abc123" passes, "abcdef" does not.
    static const QRegularExpression rule(QStringLiteral(R"(^(?=.*\d)(?=.*[a-zA-Z]).{6,16}$)"));
    if (rule.match(password).hasMatch())
        return true;
    showToast(t().mine().mustIncludeBothBumAndLetters());
    return false;
}

bool RegexpUtil::isValidIPv4(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral(
        R"(^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$)"));
    return rule.match(text).hasMatch();
}

QString RegexpUtil::replaceHttpIp(const QString &text, const QString &host)
{
    static const QRegularExpression link(QStringLiteral(R"(http:\/\/(([0-9]{1,3}\.){3}[0-9]{1,3})\/)"));
    QString result;
    qsizetype copied = 0;
    auto matches = link.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // `copied` stays where it was, so the skipped link is carried over unchanged with the next
        // piece of text.
        if (!isValidIPv4(match.captured(1)))
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("https://") + host + QLatin1Char('/');
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

bool RegexUtil::isRegexSpecialTextDot(QStringView name)
{
    static const QString forbidden = QStringLiteral("\\/:*?？\"<>|#%");
    for (QChar c : name) {
        if (forbidden.contains(c))
            return true;
    }
    return false;
}

QString FixAutoLines::fixAutoLines(const QString &text)
{
    // Works on graphemes so that a surrogate pair or a letter with combining marks is not split.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    QString result;
    qsizetype start = 0;
    while (graphemes.toNextBoundary() >= 0) {
        const qsizetype end = graphemes.position();
        // No separator goes before the first grapheme: "abc" gets two, and empty text stays empty.
        if (start > 0)
            result += QChar(0x200B);
        result += QStringView(text).mid(start, end - start);
        start = end;
    }
    return result;
}

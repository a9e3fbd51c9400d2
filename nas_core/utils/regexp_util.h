#pragma once

#include <QString>
#include <QStringView>

// Checks of the sign-in and account forms; the checks show their own toasts.
class RegexpUtil
{
public:
    // 6 to 16 characters with at least one digit and one Latin letter.
    static bool passWordCheck(const QString &password);
    // Four decimal parts of 0 to 255 without leading zeros.
    static bool isValidIPv4(const QString &text);
    // Turns "http://<valid IPv4>/" into "https://<host>/" wherever it occurs.
    static QString replaceHttpIp(const QString &text, const QString &host);
};

// Characters that a file name may not contain.
class RegexUtil
{
public:
    static bool isRegexSpecialTextDot(QStringView name);
};

// A text that may wrap at any character: a zero-width space between every
// two user-perceived characters.
class FixAutoLines
{
public:
    static QString fixAutoLines(const QString &text);
};

#pragma once

#include <QString>
#include <QStringView>

// The sort key of one character of a name: its kind, then its sort value.
struct SortKey
{
    int priority = 0; // 0 other, 1 digit, 2 Latin letter, 3 Chinese character
    QString value;    // the character; upper case for letters; pinyin for Chinese

    int compareTo(const SortKey &other) const;
};

// Ordering of file names by name: symbols first, then digits (one at a time,
// not read as numbers), then Latin letters without regard to case, then
// Chinese characters by their pinyin.
class FileSortUtil
{
public:
    // Negative when `a` sorts before `b`, 0 when equal, positive otherwise.
    static int compareFileName(QStringView a, QStringView b);
    // A key whose plain comparison (QString::compare) orders names as
    // compareFileName does: made once per name, it spares a sort the reading
    // of every character at every comparison.
    static QString nameSortKey(QStringView name);

    static SortKey sortKey(char32_t codePoint);
};

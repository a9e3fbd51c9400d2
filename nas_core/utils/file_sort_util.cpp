#include "nas_core/utils/file_sort_util.h"

#include "nas_core/utils/pinyin.h"

namespace {

bool isHan(char32_t c)
{
    return c >= 0x4E00 && c <= 0x9FA5;
}

bool isLatinLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

int priorityOf(char32_t c)
{
    if (isHan(c))
        return 3;
    if (isLatinLetter(c))
        return 2;
    if (isDigit(c))
        return 1;
    return 0;
}

// The next code point of `text` at `index`, moving `index` past it.
char32_t nextCodePoint(QStringView text, qsizetype &index)
{
    const QChar high = text[index++];
    if (high.isHighSurrogate() && index < text.size() && text[index].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[index++]);
    return high.unicode();
}

// The sort value of a character without allocating: a view of the pinyin
// table or of the character's own UTF-16 units in `buffer`.
QStringView sortValue(char32_t c, int priority, char16_t (&buffer)[2])
{
    if (priority == 3) {
        const QStringView reading = pinyinOf(c);
        if (!reading.isEmpty())
            return reading;
    }
    if (priority == 2 && c >= U'a')
        c -= U'a' - U'A';
    if (QChar::requiresSurrogates(c)) {
        buffer[0] = QChar::highSurrogate(c);
        buffer[1] = QChar::lowSurrogate(c);
        return QStringView(buffer, 2);
    }
    buffer[0] = char16_t(c);
    return QStringView(buffer, 1);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int SortKey::compareTo(const SortKey &other) const
{
    if (priority != other.priority)
        return priority < other.priority ? -1 : 1;
    return sign(QStringView(value).compare(other.value, Qt::CaseSensitive));
}

SortKey FileSortUtil::sortKey(char32_t codePoint)
{
    const int priority = priorityOf(codePoint);
    char16_t buffer[2];
    return {priority, sortValue(codePoint, priority, buffer).toString()};
}

int FileSortUtil::compareFileName(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = nextCodePoint(a, i);
        const char32_t cb = nextCodePoint(b, j);
        if (ca == cb)
            continue;
        const int pa = priorityOf(ca);
        const int pb = priorityOf(cb);
        if (pa != pb)
            return pa < pb ? -1 : 1;
        char16_t bufferA[2];
        char16_t bufferB[2];
        const int order = sortValue(ca, pa, bufferA).compare(sortValue(cb, pb, bufferB), Qt::CaseSensitive);
        if (order != 0)
            return sign(order);
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QString FileSortUtil::nameSortKey(QStringView name)
{
    // Per character: its kind (1-4, so that kinds order first), its sort value
    // and a 0 that ends the value, so that a value sorts before a longer one it begins.
    QString key;
    key.reserve(name.size() * 3);
    for (qsizetype i = 0; i < name.size();) {
        const char32_t c = nextCodePoint(name, i);
        const int priority = priorityOf(c);
        char16_t buffer[2];
        key.append(QChar(char16_t(priority + 1)));
        key.append(sortValue(c, priority, buffer));
        key.append(QChar(u'\0'));
    }
    return key;
}

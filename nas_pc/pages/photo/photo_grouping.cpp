/*
 * Reads the calendar day out of creation times and builds the timeline's rows from it. The small
 * readers share one position `at`, which moves forward only past text they accept; photoDay()
 * chains them and refuses text left over at the end. groupPhotosByDay() first collects album
 * indices per day, then flattens the groups into rows. Row and group entries are indices, so they
 * hold only for the album they were built from.
 */
#include "nas_pc/pages/photo/photo_grouping.h"

#include <QDateTime>
#include <QHash>

namespace {

// Reads `count` decimal digits at `at`, moving past them.
std::optional<int> readDigits(std::string_view text, size_t &at, size_t count)
{
    // On failure `at` stays where it was, here and at the digit check below.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool skip(std::string_view text, size_t &at, char expected)
{
    // Leaves `at` alone on a mismatch, so callers can try several characters in turn with `||`.
    if (at < text.size() && text[at] == expected) {
        ++at;
        return true;
    }
    return false;
}

// "HH", "HH:MM", "HH:MM:SS" or the same without colons, then an optional fraction.
std::optional<QTime> readTime(std::string_view text, size_t &at)
{
    const auto hour = readDigits(text, at, 2);
    if (!hour)
        return std::nullopt;
    int minute = 0, second = 0;
    // The first separator fixes the style for the rest. In "12:3045" reading stops after the
    // minutes, and photoDay() then refuses the leftover "45".
    const bool colons = skip(text, at, ':');
    if (colons || (at < text.size() && text[at] >= '0' && text[at] <= '9')) {
        const auto minutes = readDigits(text, at, 2);
        if (!minutes)
            return std::nullopt;
        minute = *minutes;
        if ((colons && skip(text, at, ':')) || (!colons && at < text.size() && text[at] >= '0' && text[at] <= '9')) {
            const auto seconds = readDigits(text, at, 2);
            if (!seconds)
                return std::nullopt;
            second = *seconds;
            // A fraction needs at least one digit. Its value is dropped, since offsets are whole
            // minutes and it cannot change the day.
            if (skip(text, at, '.') || skip(text, at, ',')) {
                const size_t start = at;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                    ++at;
                if (at == start)
                    return std::nullopt;
            }
        }
    }
    // QTime does the range check, so an hour of 24 or a second of 60 is refused.
    const QTime time(*hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace

std::optional<QDate> photoDay(std::string_view text)
{
    size_t at = 0;
    const auto year = readDigits(text, at, 4);
    if (!year || !skip(text, at, '-'))
        return std::nullopt;
    const auto month = readDigits(text, at, 2);
    if (!month || !skip(text, at, '-'))
        return std::nullopt;
    const auto dayOfMonth = readDigits(text, at, 2);
    if (!dayOfMonth)
        return std::nullopt;
    // QDate refuses days the calendar lacks, such as 30 February.
    const QDate day(*year, *month, *dayOfMonth);
    if (!day.isValid())
        return std::nullopt;
    if (at == text.size())
        return day;
    if (!skip(text, at, 'T') && !skip(text, at, 't') && !skip(text, at, ' '))
        return std::nullopt;
    const auto time = readTime(text, at);
    if (!time)
        return std::nullopt;
    if (at == text.size())
        return day;
    // UTC already, so the written date stands; "Z" must be the last character.
    if ((text[at] == 'Z' || text[at] == 'z') && at + 1 == text.size())
        return day;
    const char sign = text[at];
    if (sign != '+' && sign != '-')
        return std::nullopt;
    ++at;
    const auto hours = readDigits(text, at, 2);
    if (!hours)
        return std::nullopt;
    skip(text, at, ':');
    // Minutes may be left out: "+08", "+0800" and "+08:00" all mean the same.
    const auto minutes = at == text.size() ? std::optional<int>(0) : readDigits(text, at, 2);
    if (!minutes || at != text.size() || *minutes > 59)
        return std::nullopt;
    // Local time is UTC plus the offset, so the offset is subtracted. "2024-03-01T05:00+08:00" is
    // 21:00 UTC the day before and counts as 2024-02-29.
    const int offset = (*hours * 3600 + *minutes * 60) * (sign == '+' ? 1 : -1);
    return QDateTime(day, *time, Qt::UTC).addSecs(-offset).date();
}

PhotoRows groupPhotosByDay(const SdkPhotoAlbum &album)
{
    PhotoRows result;
    // Holds positions in result.groups, which stay valid when the vector grows; pointers would
    // not. For the same reason `entries` is fetched anew for each photo, after any push_back.
    QHash<QDate, int> groupOfDay;
    std::optional<int> unknownGroup;
    for (qsizetype i = 0; i < album.size(); ++i) {
        const std::optional<QDate> day = photoDay(album.createTimeAt(i));
        std::vector<int> *entries = nullptr;
        if (!day) {
            if (!unknownGroup) {
                unknownGroup = int(result.groups.size());
                result.groups.push_back({});
            }
            entries = &result.groups[size_t(*unknownGroup)].entries;
        } else {
            auto found = groupOfDay.constFind(*day);
            if (found == groupOfDay.constEnd()) {
                found = groupOfDay.insert(*day, int(result.groups.size()));
                result.groups.push_back({*day, {}});
            }
            entries = &result.groups[size_t(*found)].entries;
        }
        entries->push_back(int(i));
    }
    // The entries without a day come last.
    if (unknownGroup && *unknownGroup != int(result.groups.size()) - 1) {
        // Must wait until the loop is done, because erasing shifts the later groups and outdates
        // groupOfDay, and must precede the rows, whose headers store group positions. Groups
        // [unknown, A, B] become [A, B, unknown].
        PhotoGroup unknown = std::move(result.groups[size_t(*unknownGroup)]);
        result.groups.erase(result.groups.begin() + *unknownGroup);
        result.groups.push_back(std::move(unknown));
    }
    // Each photo sits in exactly one group, so three photos on two days make five rows.
    result.rows.reserve(result.groups.size() + size_t(album.size()));
    for (size_t g = 0; g < result.groups.size(); ++g) {
        result.rows.push_back({true, int(g)});
        for (const int entry : result.groups[g].entries)
            result.rows.push_back({false, entry});
    }
    return result;
}

QStringList groupPaths(const PhotoGroup &group, const SdkPhotoAlbum &album)
{
    QStringList paths;
    paths.reserve(qsizetype(group.entries.size()));
    for (const int entry : group.entries)
        paths.append(album.pathAt(entry));
    return paths;
}

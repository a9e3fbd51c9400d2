/*
 * Reads device records for performance, hardware, messages and viewing history out of their stored
 * JSON. Single readings go through a reader that falls back to 0.0, and lists become models
 * through shared list readers or a loop of their own. Nothing is cached, so a call reads the
 * record afresh.
 */
#include "nas_sdk/struct/misc.h"

#include "nas_sdk/struct/model_readers.h"

double SdkPerformanceParameters::cpu_percent_idle() const
{
    return realOrZero(*this, "cpu_percent_idle");
}

double SdkPerformanceParameters::cpu_temperature() const
{
    return realOrZero(*this, "cpu_temperature");
}

double SdkPerformanceParameters::mem_percent_util() const
{
    return realOrZero(*this, "mem_percent_util");
}

double SdkPerformanceParameters::disk_percent_util() const
{
    return realOrZero(*this, "disk_percent_util");
}

double SdkPerformanceParameters::disk_temperature() const
{
    return realOrZero(*this, "disk_temperature");
}

QList<std::pair<QString, QString>> SdkHardwareInfo::info() const
{
    QList<std::pair<QString, QString>> pairs;
    for (const Json &element : getList("list")) {
        // The array and size tests come first because indexing a constant array past its end is
        // undefined; elements beyond the second are ignored.
        if (!element.is_array() || element.size() < 2 || !element[0].is_string() || !element[1].is_string())
            continue;
        const QString name = element[0].get<QString>();
        QString value = element[1].get<QString>();
        const auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto &pair) { return pair.first == name; });
        if (same != pairs.end())
            same->second = std::move(value);
        else
            pairs.append({name, std::move(value)});
    }
    return pairs;
}

QList<SdkMessageList> SdkMessageList::getMessageListList(Json json)
{
    return everyElementList<SdkMessageList>(std::move(json));
}

SdkRecentHistoryPicture SdkRecentHistoryPicture::create(const QString &uname, const QString &absolutePath, bool livp)
{
    // No file_type is stored, so fileType() works from an empty text here.
    return SdkRecentHistoryPicture(Json{{"path_uname", uname}, {"absolute_path", absolutePath}, {"has_livp", livp}});
}

size_t qHash(const SdkRecentHistoryPicture &picture, size_t seed)
{
    // Leaves out has_livp as operator== does; hashing the whole map would give equal pictures
    // different hashes.
    return qHash(picture.uname(), seed) ^ qHash(picture.absolutePath(), seed);
}

QList<SdkRecentHistoryPicture> SdkRecentHistoryItem::pictureL() const
{
    // getList returns a reference, so the reader empties a copy and the record keeps its list.
    return objectList<SdkRecentHistoryPicture>(getList("pictureL"));
}

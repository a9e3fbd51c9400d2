/*
 * Checks and splits the slash-separated names of transfer jobs using text alone; only the rules
 * for a single name decide, and the disk is never consulted. Each check builds on the one before,
 * from a plain name up to a child job's full name.
 */
#include "nas_sdk/download/task/job_names.h"

#include <QChar>
#include <QDir>
#include <QStringList>

#include <algorithm>

bool isPlainName(QStringView name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool isLocalName(QStringView name)
{
    return isPlainName(name)
           && std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool staysInside(const QString &relativeName)
{
    if (relativeName.isEmpty() || relativeName.startsWith(u'/'))
        return false;
    // Empty segments are dropped, so "a//b" passes as "a" and "b", while "a/../b" fails.
    const QStringList segments = relativeName.split(u'/', Qt::SkipEmptyParts);
    return std::all_of(segments.begin(), segments.end(), [](const QString &segment) { return isLocalName(segment); });
}

std::optional<QString> childJobName(const QString &folderJobName, const QString &folderPath, const QString &entryPath)
{
    QString folder = folderPath;
    while (folder.endsWith(u'/'))
        folder.chop(1);
    // The added slash stops "/photos2/a.jpg" from matching the folder "/photos".
    if (!entryPath.startsWith(folder + u'/'))
        return std::nullopt;
    const QString entryName = entryPath.sliced(folder.size() + 1);
    if (!isLocalName(entryName))
        return std::nullopt;
    const QString name = folderJobName.isEmpty() ? entryName : folderJobName + u'/' + entryName;
    return staysInside(name) ? std::optional<QString>(name) : std::nullopt;
}

PickedPlace pickedPlaceOf(const QString &taskFolder, const QString &jobName)
{
    const QStringList names = jobName.split(u'/', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return {taskFolder, {}};
    // A single-segment name leaves the part below empty, which uploadMessageOf takes as no picked
    // folder.
    return {QDir(taskFolder).filePath(names.first()), names.mid(1).join(u'/')};
}

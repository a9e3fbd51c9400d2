#include "nas_sdk/download/task/job_names.h"

#include <QStringList>

bool staysInside(const QString &relativeName)
{
    if (relativeName.isEmpty() || relativeName.startsWith(u'/'))
        return false;
    for (const QString &segment : relativeName.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".." || segment == u".")
            return false;
    }
    return true;
}

std::optional<QString> childJobName(const QString &folderJobName, const QString &folderPath, const QString &entryPath)
{
    QString folder = folderPath;
    while (folder.endsWith(u'/'))
        folder.chop(1);
    if (!entryPath.startsWith(folder + u'/'))
        return std::nullopt;
    const QString entryName = entryPath.sliced(folder.size() + 1);
    if (entryName.isEmpty() || entryName.contains(u'/') || entryName == u"." || entryName == u"..")
        return std::nullopt;
    const QString name = folderJobName.isEmpty() ? entryName : folderJobName + u'/' + entryName;
    return staysInside(name) ? std::optional<QString>(name) : std::nullopt;
}

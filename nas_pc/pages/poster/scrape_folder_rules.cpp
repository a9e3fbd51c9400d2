/*
 * Filters which listed folders can be picked and moves a path string one folder down or up. Both
 * moves rebuild the path from its segments, so neither depends on how many slashes the input had.
 */
#include "nas_pc/pages/poster/scrape_folder_rules.h"

#include <QStringList>

namespace poster {

namespace {

QString joinedFromTop(QStringList segments)
{
    // Empty segments come from leading or doubled slashes: "/" and "Movies" split into "", "" and
    // "Movies", which join to "/Movies".
    segments.removeAll(QString());
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

} // namespace

bool isScrapeFolderChoice(const SdkFileItem &entry)
{
    // The device marks these as system or USB folders, yet they hold videos.
    static const QStringList kAlwaysOffered{QStringLiteral("vdata"), QStringLiteral("Usb_Copy"),
                                            QStringLiteral("下载"), QStringLiteral("Download")};
    if (entry.isFile())
        return false;
    return (!entry.isSystem() && !entry.isUSB()) || kAlwaysOffered.contains(entry.fileName());
}

QString childFolderPath(const QString &current, const QString &name)
{
    return joinedFromTop((current + QLatin1Char('/') + name).split(QLatin1Char('/')));
}

QString parentFolderPath(const QString &current)
{
    QStringList segments = current.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // QStringList must not be empty when its last entry is removed; "/" has no segments.
    if (!segments.isEmpty())
        segments.removeLast();
    return joinedFromTop(segments);
}

} // namespace poster

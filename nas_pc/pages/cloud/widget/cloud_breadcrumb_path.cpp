/*
 * Converts a drive's position into breadcrumb entries, and a tapped mobile entry back into the
 * route to pop to. The two crumb builders leave their input alone, while the tap lookup also trims
 * the controller's folder list.
 */
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb_path.h"

#include "nas_sdk/log/log.h"

#include <QStringList>

#include <algorithm>

std::vector<CloudCrumb> baiduCrumbs(const QString &currentRoute)
{
    std::vector<CloudCrumb> crumbs;
    QString target;
    // The target grows from one pass to the next: "/a/b" yields a with "/a", then b with "/a/b".
    // The route "/" has no non-empty part and yields no crumbs.
    for (const QString &segment : currentRoute.split(u'/', Qt::SkipEmptyParts)) {
        target += u'/' + segment;
        crumbs.push_back({segment, target});
    }
    return crumbs;
}

std::vector<CloudCrumb> mobileCrumbs(const MobileCloudSdk::FolderIds &folderIds)
{
    QStringList names;
    for (const auto &[name, fsId] : folderIds)
        names.append(name);
    std::vector<CloudCrumb> crumbs;
    for (const QString &segment : names.join(u'/').split(u'/', Qt::SkipEmptyParts))
        crumbs.push_back({segment, {}});
    return crumbs;
}

std::optional<QString> mobileCrumbTarget(MobileCloudSdk &sdk, const QString &name)
{
    const MobileCloudSdk::FolderIds &ids = sdk.folderIds.value();
    const auto found = std::find_if(ids.begin(), ids.end(), [&name](const auto &entry) { return entry.first == name; });
    if (found == ids.end()) {
        Log::i(QStringLiteral("fsId 为空"));
        return std::nullopt;
    }
    // The id and the count are taken before update() shortens the list they are read from. With
    // three folders open and a tap on the second, kept is 1 + 1 = 2.
    const QString fsId = found->second;
    const auto kept = std::distance(ids.begin(), found) + 1;
    sdk.folderIds.update([kept](MobileCloudSdk::FolderIds &all) { all.resize(std::size_t(kept)); });
    return fsId;
}

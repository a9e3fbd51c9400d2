#pragma once

// The folders the cloud breadcrumb shows after the drive's name, with the
// nested route each one pops back to.
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"

#include <QString>

#include <optional>
#include <vector>

struct CloudCrumb
{
    QString name;
    QString target; // Baidu: "/" + the names up to this one; China Mobile: filled on a tap
};

// Baidu: the non-empty parts of the route (the folder's path).
std::vector<CloudCrumb> baiduCrumbs(const QString &currentRoute);
// China Mobile 139: the opened folders' names, joined with "/" and split again.
std::vector<CloudCrumb> mobileCrumbs(const MobileCloudSdk::FolderIds &folderIds);
// A tap on China Mobile folder `name`: the later folders are forgotten and
// its "fs_id" is the route to pop to; nothing for a name it does not hold.
std::optional<QString> mobileCrumbTarget(MobileCloudSdk &sdk, const QString &name);

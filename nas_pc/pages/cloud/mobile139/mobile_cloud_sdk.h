#pragma once

// The China Mobile 139 controller: folders are named by "fs_id", so it keeps
// the names of the opened folders with their ids for the breadcrumb, and the
// login uuid the device gave with the login address.
#include "nas_pc/pages/cloud/cloud_sdk.h"

#include <utility>
#include <vector>

class MobileCloudSdk : public CloudSdk
{
    Q_OBJECT

public:
    // Names of the opened folders with their "fs_id", in opening order.
    using FolderIds = std::vector<std::pair<QString, QString>>;

    explicit MobileCloudSdk(QObject *parent = nullptr);
    ~MobileCloudSdk() override;

    QString panType() const override { return QStringLiteral("Mobile139"); }
    // Removes the poster wall's sources of this drive.
    QCoro::Task<> clearScrapePoster() override;
    // Binds with the uuid of the login address; the URL itself is not read.
    QCoro::Task<> bindFromCallback(QUrl url) override;

    // A folder opened: a new name goes to the end, a known name keeps its
    // place and takes the new id.
    void openFolder(const QString &name, const QString &fsId);

    QString uuid;
    Observable<FolderIds> folderIds;

protected:
    QPointer<QObject> &pollTimer() const override;
};

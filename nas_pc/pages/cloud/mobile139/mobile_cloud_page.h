#pragma once

// The China Mobile 139 page, route "/mobileCloud": folders named by "fs_id",
// the breadcrumb shows the names the controller keeps for them.
#include "nas_pc/pages/cloud/widget/cloud_drive_page.h"

class MobileCloudSdk;

class MobileCloudPage : public CloudDrivePage
{
    Q_OBJECT

public:
    // Registers a MobileCloudSdk in the locator (an existing one is used).
    explicit MobileCloudPage(const QString &path = {}, QWidget *parent = nullptr);

protected:
    void refreshAfterUnbind() override;
};

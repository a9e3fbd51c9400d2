#pragma once

// The Baidu Netdisk page, route "/baiduCloud": folders named by their path.
#include "nas_pc/pages/cloud/widget/cloud_drive_page.h"

class BaiduSdk;

class BaiduCloudPage : public CloudDrivePage
{
    Q_OBJECT

public:
    // Registers a BaiduSdk in the locator (an existing one is used).
    explicit BaiduCloudPage(const QString &path = {}, QWidget *parent = nullptr);
};

/*
 * Registers the drive's controller in the locator and hands it to the shared drive page.
 */
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"

BaiduCloudPage::BaiduCloudPage(const QString &path, QWidget *parent)
    : CloudDrivePage(Locator::instance().put(std::make_unique<BaiduSdk>()), path, parent)
{
}

/*
 * Connects the shared drive page to the China Mobile 139 controller, with folder ids cleared at
 * the start and the root path restored after an unbinding.
 */
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_page.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"

namespace {

// The page starts with no folder opened.
MobileCloudSdk *freshMobileCloudSdk()
{
    auto *sdk = Locator::instance().put(std::make_unique<MobileCloudSdk>());
    sdk->folderIds.set({});
    return sdk;
}

} // namespace

MobileCloudPage::MobileCloudPage(const QString &path, QWidget *parent)
    : CloudDrivePage(freshMobileCloudSdk(), path, parent)
{
}

void MobileCloudPage::refreshAfterUnbind()
{
    // Reset before the base class refreshes; without a state for the first route there is nothing
    // to reset.
    if (const auto root = sdk()->states.value().value(routeNames().value(0)))
        root->path = QStringLiteral("/");
    CloudDrivePage::refreshAfterUnbind();
}

// Renders the device manager's four tabs and its disk-sleep menu, where the
// application shows them (in the settings home), in both languages and at both
// window sizes into PNG files, signed in to the fake device on loopback. Run it
// with a throw-away HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/device/hardware_setting_widget.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// The administrator's settings home: account, user management, device manager, ...
constexpr int kDeviceManagerEntry = 2;

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);

    ConnectedSdk &sdk = ConnectedSdk::instance();
    // The owner's and a member's files take part of the used space: the storage chart's slices.
    fixture::DeviceState &state = sdk.nas().device().state();
    fixture::DeviceUser owner = *state.user(ownerPhone);
    owner.usedMbytes = 204'800;
    state.addUser(owner);
    fixture::DeviceUser member{u"13900000002"_s, u"U1001"_s, QString(), false, u"Bob"_s};
    member.usedMbytes = 52'000;
    state.addUser(member);
    sdk.signIn();
    if (!processEventsUntil([&sdk] { return sdk.repository().isAdminUser(); })) {
        std::cerr << "the demo administrator did not sign in\n";
        return 1;
    }

    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        auto *page = new DeviceManagerPage;
        SettingHostedPages hosted = hostedPlaceholders();
        hosted.deviceManager = [page] { return page; };
        auto *home = new SettingHomePage(sdk.repository(), hosted);
        stage.layout->addWidget(home);
        // Shown first, as in the client: the style sheets' repolish on the first
        // showing puts back the colours the menu's entries had when first laid out.
        stage.window.show();
        home->select(kDeviceManagerEntry);
        const auto shoot = [&](const char *name) {
            shots.shoot(stage.window, u"device_manager_"_s + QString::fromLatin1(name));
        };

        const char *tabs[] = {"info", "hardware_network", "storage", "hardware_settings"};
        for (int tab = 0; tab < DeviceManagerPage::kTabCount; ++tab) {
            page->tabBar()->setCurrentIndex(tab);
            shoot(tabs[tab]);
        }
        if (auto *settings = qobject_cast<HardwareSettingWidget *>(page->tabViews()->currentWidget())) {
            settings->openSleepMenu();
            shoot("sleep_menu");
            stage.host->dismiss();
        }
    });
    return shots.finish();
}

// Renders the Samba page in both copies (the settings tab running and
// stopped, the account page, the password dialog) in both languages and at
// both window sizes into PNG files, against the fake device in this process.
// Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/samba_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"
#include "testing/demo/demo_services.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct SambaStage : ShotStage
{
    SambaStage(UserRepository &users, bool inSettings)
    {
        if (inSettings) {
            SettingHostedPages pages = hostedPlaceholders();
            pages.samba = [&users] { return new ContainerBorderRadiusWidget(new SambaPage(users, SambaCopy::settings)); };
            auto *home = new SettingHomePage(users, pages);
            show(home);
            home->select(4);
        } else {
            show(new SambaPage(users, SambaCopy::account));
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    seedDemoServices(device, u"U1000"_s);
    sdk.signIn();
    settle();

    shots.forEachLanguage([&](const QString &) {
        for (const bool running : {true, false}) {
            device.services().samba.serviceStarted = running;
            SambaStage stage(sdk.repository(), true);
            settle(800);
            shots.shoot(stage.window, running ? u"samba_settings"_s : u"samba_settings_stopped"_s);
        }
        device.services().samba.serviceStarted = true;
        SambaStage stage(sdk.repository(), false);
        settle(800);
        shots.shoot(stage.window, u"samba_account"_s);
        stage.window.findChild<SambaPage *>()->sharingServiceSdk().askPassword();
        shots.shoot(stage.window, u"samba_password"_s);
    });
    return shots.finish();
}

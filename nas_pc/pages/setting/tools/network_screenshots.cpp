// Renders the settings home's network tab (loading, the wired and Wi-Fi cards,
// Bond6 with its help, the mode popup, a single-port device) in both languages
// and at both window sizes into PNG files, against the fake device in this
// process. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/network_bond6_help_widget.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/network_setting_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/switch_network_mode_widget.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"
#include "testing/demo/demo_services.h"
#include "testing/http/fault.h"

#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One settings window opened on the network tab. Each instance starts from a fresh home page, so a
// shot taken in one stage does not depend on what an earlier stage had loaded.
struct NetworkStage : ShotStage
{
    explicit NetworkStage(UserRepository &users)
    {
        SettingHostedPages pages = hostedPlaceholders();
        // Only the network placeholder is replaced. The builder holds users by reference, so the
        // repository has to outlive the home page that calls it.
        pages.networkSetting = [&users] { return new ContainerBorderRadiusWidget(new NetworkSettingPage(users)); };
        home = new SettingHomePage(users, pages);
        show(home);
        home->select(5);
    }
    // Takes the NetworkSdk out of the Locator so that the next stage does not meet this one's. The
    // body runs before the ShotStage base is torn down, so the window still exists at that moment.
    ~NetworkStage() { Locator::instance().remove<NetworkSdk>(); }

    // Searches by type below the stack of pages, so it gives null while no network page has been
    // built there.
    NetworkSettingPage *page() const { return home->pages()->findChild<NetworkSettingPage *>(); }

    SettingHomePage *home;
};

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    seedDemoServices(device, u"U1000"_s);
    device.state().profile().model = QString::fromLatin1(NetworkSdk::kDualPortModel);
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();
    const QString config = u"/hollvue/network/getNetworkConfig2"_s;

    shots.forEachLanguage([&](const QString &) {
        // The previous language's pass ends with Bond6 switched on, so each pass has to switch it
        // off again.
        device.services().network.bondMode6 = false;
        {
            // Held before the stage exists, because the page's first request would otherwise be
            // answered before the loading shot.
            faults.inject(config, fixture::Fault::hold());
            NetworkStage stage(sdk.repository());
            settle(300);
            shots.shoot(stage.window, u"network_loading"_s);
            faults.clear();
        }
        NetworkStage stage(sdk.repository());
        settle(800);
        shots.shoot(stage.window, u"network_wired"_s);
        if (auto *selector = stage.page()->findChild<SwitchNetworkModeWidget *>()) {
            selector->openPopup();
            shots.shoot(stage.window, u"network_mode_popup"_s);
            stage.host->dismiss(QString::fromLatin1(SwitchNetworkModeWidget::kTag));
        }
        device.services().network.bondMode6 = true;
        // Changing the fake device does not alter a page that is already loaded, so the
        // configuration is fetched again.
        stage.page()->sdk().loadData();
        settle(800);
        shots.shoot(stage.window, u"network_bond6"_s);
        NetworkBond6HelpWidget::show(stage.page());
        shots.shoot(stage.window, u"network_bond6_help"_s);
        stage.host->dismiss(QString::fromLatin1(NetworkBond6HelpWidget::kTag));
    });
    return shots.finish();
}

// Renders the settings home's network tab (loading, the wired and Wi-Fi cards,
// Bond6 with its help, the mode popup, a single-port device) in both languages
// and at both window sizes into PNG files, against the fake device in this
// process. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/network_bond6_help_widget.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/network_setting_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/switch_network_mode_widget.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"
#include "testing/demo/demo_services.h"
#include "testing/http/fault.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct NetworkStage
{
    explicit NetworkStage(UserRepository &users)
    {
        window.resize(shotSizes().front());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new DialogHost(&window);
        SettingHostedPages pages = hostedPlaceholders();
        pages.networkSetting = [&users] { return new ContainerBorderRadiusWidget(new NetworkSettingPage(users)); };
        home = new SettingHomePage(users, pages);
        layout->addWidget(home);
        window.show();
        home->select(5);
    }
    ~NetworkStage() { Locator::instance().remove<NetworkSdk>(); }

    NetworkSettingPage *page() const { return home->pages()->findChild<NetworkSettingPage *>(); }

    QWidget window;
    DialogHost *host;
    SettingHomePage *home;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, false);
    const QString folder = shotFolder(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    seedDemoServices(device, u"U1000"_s);
    device.state().profile().model = QString::fromLatin1(NetworkSdk::kDualPortModel);
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();
    const QString config = u"/hollvue/network/getNetworkConfig2"_s;

    bool saved = true;
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        device.services().network.bondMode6 = false;
        {
            faults.inject(config, fixture::Fault::hold());
            NetworkStage stage(sdk.repository());
            settle(300);
            saved = saveShots(stage.window, folder, u"network_loading"_s, language) && saved;
            faults.clear();
        }
        NetworkStage stage(sdk.repository());
        settle(800);
        saved = saveShots(stage.window, folder, u"network_wired"_s, language) && saved;
        if (auto *selector = stage.page()->findChild<SwitchNetworkModeWidget *>()) {
            selector->openPopup();
            saved = saveShots(stage.window, folder, u"network_mode_popup"_s, language) && saved;
            stage.host->dismiss(QString::fromLatin1(SwitchNetworkModeWidget::kTag));
        }
        device.services().network.bondMode6 = true;
        stage.page()->sdk().loadData();
        settle(800);
        saved = saveShots(stage.window, folder, u"network_bond6"_s, language) && saved;
        NetworkBond6HelpWidget::show(stage.page());
        saved = saveShots(stage.window, folder, u"network_bond6_help"_s, language) && saved;
        stage.host->dismiss(QString::fromLatin1(NetworkBond6HelpWidget::kTag));
    }
    return saved ? 0 : 1;
}

// Renders the Samba page in both copies (the settings tab running and
// stopped, the account page, the password dialog) in both languages and at
// both window sizes into PNG files, against the fake device in this process.
// Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/samba_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"
#include "testing/demo/demo_services.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct SambaStage
{
    SambaStage(UserRepository &users, bool inSettings)
    {
        window.resize(shotSizes().front());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new DialogHost(&window);
        if (inSettings) {
            SettingHostedPages pages = hostedPlaceholders();
            pages.samba = [&users] { return new ContainerBorderRadiusWidget(new SambaPage(users, SambaCopy::settings)); };
            auto *home = new SettingHomePage(users, pages);
            layout->addWidget(home);
            window.show();
            home->select(4);
        } else {
            layout->addWidget(new SambaPage(users, SambaCopy::account));
            window.show();
        }
    }

    QWidget window;
    DialogHost *host;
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
    sdk.signIn();
    settle();

    bool saved = true;
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        for (const bool running : {true, false}) {
            device.services().samba.serviceStarted = running;
            SambaStage stage(sdk.repository(), true);
            settle(800);
            saved = saveShots(stage.window, folder, running ? u"samba_settings"_s : u"samba_settings_stopped"_s, language) && saved;
        }
        device.services().samba.serviceStarted = true;
        SambaStage stage(sdk.repository(), false);
        settle(800);
        saved = saveShots(stage.window, folder, u"samba_account"_s, language) && saved;
        stage.window.findChild<SambaPage *>()->sharingServiceSdk().askPassword();
        saved = saveShots(stage.window, folder, u"samba_password"_s, language) && saved;
    }
    return saved ? 0 : 1;
}

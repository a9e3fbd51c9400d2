// Renders the account menu, the account page (in the settings home) with each
// of its tabs and its explanation, and the message page in both languages and
// at both window sizes into PNG files, signed in to the fake device on
// loopback. Run it with a throw-away HOME: it stores the signed-in user and a
// test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/mine/changed_phone_num_widget.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/mine/mine_menu_widget.h"
#include "nas_pc/pages/mine/mine_message_page.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"

#include <QEventLoop>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);

    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.nas().device().content().messages.append(
        Json{{"title", "Firmware update"}, {"body", "Version 1.2.4 is ready to install."}});
    sdk.signIn();
    DeviceSdk *device = DeviceSdk::put(Locator::instance());
    settle();

    shots.forEachLanguage([&](const QString &) {
        const auto shoot = [&](ShotStage &stage, const QString &name) { shots.shoot(stage.window, name); };

        {
            // The account page where the application shows it: first in the settings home.
            auto *page = new MineAccountPage;
            SettingHostedPages hosted = hostedPlaceholders();
            hosted.account = [page] { return page; };
            ShotStage stage(new SettingHomePage(sdk.repository(), hosted));
            const char *tabs[] = {"account_nickname", "account_password", "account_status", "account_phone",
                                  "account_cancel"};
            for (int tab = 0; tab < MineAccountPage::kTabCount; ++tab) {
                page->tabBar()->setCurrentIndex(tab);
                shoot(stage, QString::fromLatin1(tabs[tab]));
            }
            auto *phone = page->findChild<ChangedPhoneNumWidget *>();
            stage.host->show(phone->changedPhoneSuccessWidget(), {.tag = ChangedPhoneNumWidget::kSuccessTag});
            shoot(stage, u"account_phone_changed"_s);
            stage.host->dismiss(ChangedPhoneNumWidget::kSuccessTag);
            sdk.nas().device().state().profile().model = u"Orvin 1 PRO"_s;
            device->getSystemStatus();
            shoot(stage, u"account_cancel_x86"_s);
            sdk.nas().device().state().profile().model = u"K7"_s;
            device->getSystemStatus();
            page->showAccountExplanation();
            shoot(stage, u"account_explanation"_s);
        }
        {
            ShotStage stage(new MineMessagePage);
            shoot(stage, u"messages"_s);
            stage.host->show(new MineMenuWidget);
            shoot(stage, u"account_menu"_s);
        }
    });
    return shots.finish();
}

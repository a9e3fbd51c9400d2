// Renders the chat-robot page (loading, empty, the cards of every kind, a
// selection with its action bar, the context menu and the text dialog) in both
// languages and at both window sizes into PNG files, against the fake device
// in this process. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/theme/app_theme.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "testing/demo/demo_services.h"
#include "testing/http/fault.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct RobotStage
{
    RobotStage()
    {
        window.resize(shotSizes().front());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new DialogHost(&window);
        page = new WxRobotPage;
        layout->addWidget(page);
        window.show();
    }

    QWidget window;
    DialogHost *host;
    WxRobotPage *page;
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
    const nlohmann::ordered_json messages = device.services().robotMessages;
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();

    bool saved = true;
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        {
            faults.inject(u"/hollvue/doveri/getList"_s, fixture::Fault::hold());
            RobotStage stage;
            settle(300);
            saved = saveShots(stage.window, folder, u"robot_loading"_s, language) && saved;
            faults.clear();
        }
        {
            device.services().robotMessages = nlohmann::ordered_json::array();
            RobotStage stage;
            settle(600);
            saved = saveShots(stage.window, folder, u"robot_empty"_s, language) && saved;
            device.services().robotMessages = messages;
        }
        RobotStage stage;
        settle(1200);
        saved = saveShots(stage.window, folder, u"robot_messages"_s, language) && saved;

        WxRobotViewModel &model = stage.page->viewModel();
        model.setSelected(model.data().value(0), true);
        model.setSelected(model.data().value(7), true);
        settle();
        saved = saveShots(stage.window, folder, u"robot_selection"_s, language) && saved;
        model.selectedL.set({});

        if (WxRobotItemWidget *card = stage.page->cards().value(2)) {
            card->showMenuAt(card->mapTo(&stage.window, card->rect().center()));
            saved = saveShots(stage.window, folder, u"robot_menu"_s, language) && saved;
            stage.host->dismiss();
        }
        WxRobotPage::showTextDialog(model.data().value(1)->data().content(), stage.page);
        saved = saveShots(stage.window, folder, u"robot_text"_s, language) && saved;
        stage.host->dismiss();
    }
    return saved ? 0 : 1;
}

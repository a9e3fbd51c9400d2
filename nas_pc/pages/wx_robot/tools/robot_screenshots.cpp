// Renders the chat-robot page (loading, empty, the cards of every kind, a
// selection with its action bar, the context menu and the text dialog) in both
// languages and at both window sizes into PNG files, against the fake device
// in this process. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "testing/demo/demo_services.h"
#include "testing/http/fault.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct RobotStage : ShotStage
{
    RobotStage() { show(page); }

    WxRobotPage *const page = new WxRobotPage;
};

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    seedDemoServices(device, u"U1000"_s);
    const nlohmann::ordered_json messages = device.services().robotMessages;
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();

    shots.forEachLanguage([&](const QString &) {
        {
            faults.inject(u"/hollvue/doveri/getList"_s, fixture::Fault::hold());
            RobotStage stage;
            settle(300);
            shots.shoot(stage.window, u"robot_loading"_s);
            faults.clear();
        }
        {
            device.services().robotMessages = nlohmann::ordered_json::array();
            RobotStage stage;
            settle(600);
            shots.shoot(stage.window, u"robot_empty"_s);
            device.services().robotMessages = messages;
        }
        RobotStage stage;
        settle(1200);
        shots.shoot(stage.window, u"robot_messages"_s);

        WxRobotViewModel &model = stage.page->viewModel();
        model.setSelected(model.data().value(0), true);
        model.setSelected(model.data().value(7), true);
        settle();
        shots.shoot(stage.window, u"robot_selection"_s);
        model.selectedL.set({});

        if (WxRobotItemWidget *card = stage.page->cards().value(2)) {
            card->showMenuAt(card->mapTo(&stage.window, card->rect().center()));
            shots.shoot(stage.window, u"robot_menu"_s);
            stage.host->dismiss();
        }
        WxRobotPage::showTextDialog(model.data().value(1)->data().content(), stage.page);
        shots.shoot(stage.window, u"robot_text"_s);
        stage.host->dismiss();
    });
    return shots.finish();
}

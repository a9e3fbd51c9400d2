// Renders the shares page (share list, inside another user's share, empty,
// loading, error) and the add-share dialog in both languages and at both
// window sizes into PNG files, signed in to the fake device on loopback. Run
// it with a throw-away HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/share/dialog_add_share_widget.h"
#include "nas_pc/pages/share/share_cell_actions.h"
#include "nas_pc/pages/share/share_page.h"
#include "nas_pc/pages/share/share_sdk.h"
#include "nas_pc/pages/share/share_view_model.h"
#include "nas_pc/pages/file/tools/list_page_shots.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fills the fake device before the page exists. Bob (U1001) gets one folder with a subfolder and
// four files and one folder left empty, and two shares each are listed for U1001 and U1000. The
// folder with content heads the list, because main opens entry 0 for the folder shot.
void seedShares(fixture::FakeDevice &device)
{
    fixture::DeviceContent &content = device.content();
    device.state().addUser({u"13800000001"_s, u"U1001"_s, {}, false, u"Bob"_s});
    content.addFolder(u"U1001"_s, u"/Travel 2023"_s);
    content.addFolder(u"U1001"_s, u"/Travel 2023/Museum"_s);
    for (const char *name : {"Itinerary.pdf", "Budget.xlsx", "Song.mp3", "Route map with a rather long name.txt"})
        content.addFile(u"U1001"_s, u"/Travel 2023/"_s + QString::fromUtf8(name), QByteArray(4096, 'x'));
    content.addFolder(u"U1001"_s, u"/Recipes"_s);
    content.shares = {{u"U1001"_s, u"/Travel 2023"_s}, {u"U1001"_s, u"/Recipes"_s}, {u"U1000"_s, u"/Photos"_s},
                      {u"U1000"_s, u"/Documents"_s}};
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    // Seeding precedes sign-in, so whatever the client loads from then on finds the content in
    // place.
    seedShares(device);
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();

    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };

        shootLoadingAndError<Share>(stage, faults, u"/hollvue/share/getShareList"_s, u"share"_s, shoot);

        // This has to be a copy: the same device serves every language pass, so the list cleared
        // next must be put back or the later shots would have no shares.
        const auto shares = device.content().shares;
        device.content().shares.clear();
        auto *page = new Share;
        stage.show(page);
        settle(600);
        shoot(u"share_empty"_s);
        device.content().shares = shares;
        // The page has already loaded an empty list, so the restored shares appear only after a
        // refresh. The at(0) calls below need that list filled.
        page->shares().refresh.refresh();
        settle(600);
        shoot(u"share_list"_s);

        page->actions().showShareMenu(page->shares().data.at(0), {320, 260});
        shoot(u"share_menu"_s);
        stage.host->dismiss(u"contextMenu"_s);

        page->openAddShare();
        settle(600);
        shoot(u"share_add_dialog"_s);
        stage.host->dismiss(DialogAddShareWidget::kTag);
        settle();

        // Opening a share comes last because it leaves the list that the menu and dialog shots
        // need.
        page->actions().tapShare(page->shares().data.at(0));
        settle(600);
        shoot(u"share_folder"_s);
        delete page;
    });
    return shots.finish();
}

// Renders the sync page (loading, error, empty, folders syncing and sending,
// the engine stopped) and its dialogs (create popup, paste key, share, remove, devices) in both
// languages and at both window sizes into PNG files, signed in to the fake
// device on loopback. The device's sync engine runs on the SDK's virtual time,
// which the program moves on between polls. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/tools/list_page_shots.h"
#include "nas_pc/pages/sync/sync_create.h"
#include "nas_pc/pages/sync/sync_create_button.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_devices_dialog.h"
#include "nas_pc/pages/sync/sync_folder_dialogs.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_sdk/server/server_manager_io.h"
#include "testing/demo/demo_sync.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kFolders = u"/hollvue/verysync/rest/localapi/config/folders"_s;

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    SdkTimeForDevice deviceTime;
    device.server().setClock(&deviceTime);
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();
    const auto pollTwice = [&sdk] {
        for (int i = 0; i < 2; ++i) {
            sdk.clock().advance(4s);
            settle(500);
        }
    };

    bool seeded = false;
    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };

        // The controller outlives its pages: each language starts without one.
        Locator::instance().remove<SyncSdk>();
        // Without folders first: the engine's folders are put aside meanwhile.
        const fixture::SyncEngine folders = device.syncEngine();
        device.syncEngine() = fixture::SyncEngine();
        // The poll held for the loading shot ends before the next page polls.
        shootLoadingAndError<Sync>(stage, faults, kFolders, u"sync"_s, shoot, [&device] {
            device.server().releaseHeldReplies();
            settle();
        });
        auto *empty = new Sync;
        stage.show(empty);
        settle(600);
        shoot(u"sync_empty"_s);
        delete empty;
        device.syncEngine() = folders;
        if (!seeded) {
            seedDemoSync(device);
            seeded = true;
        }

        auto *page = new Sync;
        stage.show(page);
        settle(600);
        pollTwice();
        shoot(u"sync_folders"_s);

        page->findChild<CreateSyncButton *>()->showPopup();
        settle(300);
        shoot(u"sync_create_popup"_s);
        stage.host->dismiss(CreateSyncButton::kPopupTag);

        DialogPasteKeyWidget::show();
        settle(300);
        shoot(u"sync_paste_key"_s);
        stage.host->dismiss(DialogPasteKeyWidget::kTag);

        const SdkVerySyncListItem first = page->sdk().folderList.at(0);
        DialogSyncShareInfoWidget::show(first);
        settle(300);
        shoot(u"sync_share"_s);
        stage.host->dismiss(DialogSyncShareInfoWidget::kTag);

        DialogRemoveSyncWidget::show(first);
        settle(300);
        shoot(u"sync_remove"_s);
        stage.host->dismiss(DialogRemoveSyncWidget::kTag);

        page->table()->handleSyncDevices(first.id());
        settle(600);
        pollTwice();
        sdk.clock().advance(DialogSyncDevicesWidget::kRefreshPeriod);
        settle(600);
        shoot(u"sync_devices"_s);
        stage.host->dismiss(DialogSyncDevicesWidget::kTag);
        settle();

        // The device stops its engine for a full disk: the poll that finds it so shows every folder stopped.
        const auto readUserRecord = [&sdk] {
            sdk.clock().advance(ServerManagerBaseImpl::userRefreshInterval);
            settle(600);
        };
        device.syncEngine().stopped = true;
        readUserRecord();
        pollTwice();
        shoot(u"sync_stopped"_s);
        device.syncEngine().stopped = false;
        readUserRecord();
        delete page;
    });
    device.server().setClock(nullptr);
    return shots.finish();
}

// Renders the main page (expanded and collapsed menu, app-download popup, the
// transfer page with its band while the device cannot be reached and under
// the mini music player, the sync section with the demo's folders, the poster
// wall pushed by its menu entry) and the pages pushed over it in both
// languages and at both window sizes into PNG files, signed in to the fake
// device on loopback. Run it with a throw-away HOME: it stores the signed-in
// user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "connected_sdk_support.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/navigator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_pc/widget/download_application_widget.h"
#include "nas_task/src/net_connection_widget.h"
#include "testing/demo/demo_sync.h"

#include <QBuffer>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

const QString kProbe = u"/hollvue/user/isHomeNas"_s;

// The owner's profile picture: initials on a coloured disc.
QByteArray demoPicture()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor(0xFFE8F0FE));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(AppTheme::kPrimary));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(8, 8, 112, 112));
    QFont font = painter.font();
    font.setPixelSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, u"AC"_s);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The owner with a nickname, a picture and a 4 TB disk a quarter used.
void prepareDevice(fixture::DeviceState &state)
{
    state.profile().model = u"Orvin 1"_s;
    state.profile().diskSizeMb = 4 * 1024 * 1024;
    state.profile().diskFreeMb = 3 * 1024 * 1024 - 300 * 1024;
    fixture::DeviceUser owner = *state.user(ownerPhone);
    owner.nickName = u"Alice Chen"_s;
    owner.photo = demoPicture();
    state.addUser(owner);
}

// The device's addresses refuse and the portal has lost the device; or all answer again.
void setDeviceReachable(ConnectedSdk &sdk, bool reachable)
{
    if (reachable) {
        sdk.nas().device().server().faults().clear();
        sdk.nas().portal().server().faults().clear();
    } else {
        sdk.nas().device().server().faults().inject(kProbe, fixture::Fault::refuse());
        sdk.nas().portal().server().faults().inject(
            kProbe, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s)));
    }
    sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
    sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv, ShotProgram::Cards::systemMode);

    ConnectedSdk &sdk = ConnectedSdk::instance();
    prepareDevice(sdk.nas().device().state());
    sdk.signIn();
    if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan)) {
        std::cerr << "the fake device was not reached\n";
        return 1;
    }
    UserRepository &users = sdk.repository();
    registerHeaderServices(users);
    seedDemoSync(sdk.nas().device());

    shots.forEachLanguage([&](const QString &) {
        MyApp window;
        const auto shoot = [&](const QByteArray &name) {
            shots.shoot(window, QString::fromLatin1(name));
        };
        window.resize(MyApp::kMinimumSize);
        window.show();
        window.run(users);
        auto *home = qobject_cast<Home *>(window.navigator().current()->page());
        if (!home) {
            shots.fail("the main page did not open");
            return;
        }
        shoot("main_page");

        auto *chip = home->sections()->currentWidget()->findChild<DownloadApplicationWidget *>();
        chip->toggle();
        shoot("main_page_app_download");
        chip->toggle();

        home->collapseHandle()->click();
        shoot("main_page_collapsed");
        home->collapseHandle()->click();

        QTest::mouseClick(home->sideMenu()->entry(SideMenu::kTaskEntry), Qt::LeftButton);
        auto *band = home->sections()->currentWidget()->findChild<NetConnectionWidget *>();
        setDeviceReachable(sdk, false);
        processEventsUntil([band] { return band->isVisible(); });
        shoot("main_page_device_unreachable");
        setDeviceReachable(sdk, true);
        processEventsUntil([band] { return !band->isVisible(); });

        // The mini music player in its strip under the transfer page.
        MusicPlayManager::instance().title.set(u"Morning Light - a song with a long title.mp3"_s);
        MusicPlayManager::instance().showMiniView.set(true);
        shoot("main_page_music_mini_view");
        MusicPlayManager::instance().showMiniView.set(false);

        QTest::mouseClick(home->sideMenu()->entry(SideMenu::kSyncEntry), Qt::LeftButton);
        auto *sync = qobject_cast<Sync *>(home->sections()->currentWidget());
        processEventsUntil([sync] { return !sync->sdk().folderList.isEmpty(); });
        shoot("main_page_sync");

        // The poster wall, pushed by its menu entry.
        QTest::mouseClick(home->sideMenu()->entry(SideMenu::kPosterEntry), Qt::LeftButton);
        shoot("main_page_movie");

        // The pages pushed over the main page, as the window shows them.
        for (const char *route : {"setting", "mineAccount", "userControl", "deviceManager", "mineMsg"}) {
            window.navigator().push(u"/home/"_s + QString::fromLatin1(route));
            shoot(QByteArray("route_") + route);
            window.navigator().pop();
        }
    });
    return shots.finish();
}

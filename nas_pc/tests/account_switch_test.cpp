// "Switch account" from the account menu of the real main page, against the
// fake device and portal on virtual time: the new session replaces the old one
// whatever happens to the device list meanwhile, a refused switch keeps the old
// one, and the switch's sign-in controller goes with the list.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "nas_pc/pages/login/nas_list_view_model.h"
#include "nas_pc/pages/mine/mine_menu_widget.h"
#include "nas_pc/pages/mine/mine_session.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "signed_in_app.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

class AccountSwitchTest : public SignedInAppTest
{
protected:
    // Lets the routes that were closed go, with their controllers.
    void dropClosedRoutes()
    {
        drainEvents();
        flushDeletes();
    }

    // The device list that the account menu's "Switch account" opened, once it
    // shows the fake's device.
    NasListPage *openSwitchList()
    {
        MineMenuActions::switchAccount();
        auto *list = qobject_cast<NasListPage *>(navigator().current()->page());
        if (!list || !processEventsUntil([list] { return list->cards().size() == 1; }))
            return nullptr;
        return list;
    }

    // Switches to the listed device. The fake has one device, the signed-in
    // one, whose card refuses a switch; the controller does not.
    void switchOnList(NasListPage *list)
    {
        list->viewModel().switchAccount(list->viewModel().devices.value().first());
    }

    // QR codes asked for, at the portal or at the device.
    int barcodeRequests()
    {
        const QString path = u"/hollvue/user/getLoginBarcodeInfo"_s;
        return int(sdk.nas().portal().server().log().withPath(path).size()
                   + sdk.nas().device().server().log().withPath(path).size());
    }

    // Every toast shown since the last call, in order.
    QStringList takeToasts()
    {
        QStringList shown;
        ToastQueue &toasts = app.dialogHost().toasts();
        while (const std::optional<QString> current = toasts.current()) {
            shown.append(*current);
            sdk.clock().advance(3s);
            drainEvents();
        }
        return shown;
    }

    QString storedSid()
    {
        const std::optional<UserData> row = await(database().userDao().getUserInfo());
        return row ? row->userInfo.sessionId : QString();
    }
};

TEST_F(AccountSwitchTest, TheNewSessionIsStoredWhateverTheListDoesMeanwhile)
{
    struct Case
    {
        const char *name;
        bool closeListWhileTheLeftSessionEnds;
    };
    fixture::HttpServer &device = sdk.nas().device().server();
    const Case cases[] = {{"list left open", false}, {"list closed while the left session ends", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        navigator().clearAndPush(u"/home"_s);
        const QString left = repository().sid();
        NasListPage *list = openSwitchList();
        ASSERT_NE(list, nullptr);
        if (c.closeListWhileTheLeftSessionEnds)
            device.faults().inject(u"/hollvue/user/logout"_s, fixture::Fault::hold().once());
        switchOnList(list);
        if (c.closeListWhileTheLeftSessionEnds) {
            ASSERT_TRUE(processEventsUntil([&] { return device.heldReplyCount() == 1; }));
            navigator().pop();
            dropClosedRoutes();
            device.releaseHeldReplies();
        }

        ASSERT_TRUE(processEventsUntil([&] {
            return navigator().names() == QStringList{u"/home"_s} && repository().sid() != left
                   && !app.dialogHost().isLoading();
        }));
        EXPECT_NE(qobject_cast<Home *>(navigator().current()->page()), nullptr);
        EXPECT_TRUE(repository().isLogin());
        EXPECT_EQ(storedSid(), repository().sid());
        EXPECT_EQ(takeToasts(), QStringList{t().login().accountSwitchedSuccessfully()});
        const fixture::DeviceState &state = sdk.nas().device().state();
        EXPECT_EQ(state.sessionUser(left), nullptr);
        EXPECT_NE(state.sessionUser(repository().sid()), nullptr);
    }
}

TEST_F(AccountSwitchTest, ARefusedSwitchKeepsTheOldSessionAndTheList)
{
    const QString kept = repository().sid();
    NasListPage *list = openSwitchList();
    ASSERT_NE(list, nullptr);
    sdk.nas().portal().server().faults().inject(
        u"/hollvue/user/login"_s,
        fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_PERMISSION_ERR"_s)).once());
    switchOnList(list);
    ASSERT_TRUE(processEventsUntil([&] { return app.dialogHost().toasts().current().has_value(); }));
    EXPECT_EQ(takeToasts().size(), 1);
    EXPECT_EQ(navigator().names(), (QStringList{u"/home"_s, u"/nasList"_s}));
    EXPECT_EQ(repository().sid(), kept);
    EXPECT_EQ(storedSid(), kept);
    EXPECT_NE(sdk.nas().device().state().sessionUser(kept), nullptr);
}

TEST_F(AccountSwitchTest, TheSwitchControllerGoesWithTheListAndTheNextSignInPageStartsAfresh)
{
    NasListPage *list = openSwitchList();
    ASSERT_NE(list, nullptr);
    auto *switchSdk = Locator::instance().find<LoginSdk>();
    ASSERT_NE(switchSdk, nullptr);
    EXPECT_EQ(Locator::instance().ownerOf<LoginSdk>(), navigator().current());
    // State that a later sign-in page must not take over.
    switchSdk->tabIndex.set(LoginSdk::kQrTab);
    switchSdk->verifyPhone = u"+86"_s + ownerPhone;
    switchSdk->selectedSn = sdk.nas().device().state().serial();
    switchSdk->showMobileVerification.set(true);

    navigator().pop();
    dropClosedRoutes();
    EXPECT_EQ(Locator::instance().find<LoginSdk>(), nullptr);

    await(signOutToLogin());
    auto *login = qobject_cast<Login *>(navigator().current()->page());
    ASSERT_NE(login, nullptr);
    const LoginSdk &fresh = login->loginSdk();
    EXPECT_EQ(fresh.tabIndex.value(), LoginSdk::kCodeTab);
    EXPECT_FALSE(fresh.showMobileVerification.value());
    EXPECT_TRUE(fresh.verifyPhone.isEmpty());
    EXPECT_TRUE(fresh.selectedSn.isEmpty());
    EXPECT_TRUE(repository().qrCodeUrl().isEmpty());
    // No QR code was asked for while the account was signed in.
    EXPECT_EQ(barcodeRequests(), 0);
}

} // namespace

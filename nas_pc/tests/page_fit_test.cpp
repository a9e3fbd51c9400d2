// The sign-in, main and settings pages fit the window at its minimum size
// (1080 × 720) and at a common laptop size, in both languages: no scroll bar
// where the page does not scroll by design, no widget outside the window or
// cut by its parent, no text cut without "…".
#include "page_fit_support.h"

#include "nas_core/router/navigator.h"
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/setting/user_control_page.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<View> shellViews()
{
    std::vector<View> all{
        {u"code sign-in"_s, [](PageFitTest &f) { f.openSignIn(LoginSdk::kCodeTab); }},
        {u"password sign-in"_s, [](PageFitTest &f) { f.openSignIn(LoginSdk::kAccountTab); }},
        {u"QR sign-in"_s, [](PageFitTest &f) { f.openSignIn(LoginSdk::kQrTab); }},
        {u"new-device verification"_s,
         [](PageFitTest &f) {
             LoginSdk &login = f.openSignIn(LoginSdk::kCodeTab)->loginSdk();
             login.verifyPhone = u"+86"_s + ownerPhone;
             login.showMobileVerification.set(true);
         }},
        {u"device list"_s,
         [](PageFitTest &f) {
             f.openSignIn(LoginSdk::kAccountTab);
             f.app.navigator().push(u"/login/nasList"_s,
                                    QVariantMap{{u"phoneNo"_s, ownerPhone}, {u"captcha"_s, QString()},
                                                {u"pwd"_s, QString()}, {u"from"_s, u"login"_s}});
             auto *list = qobject_cast<NasListPage *>(f.app.navigator().current()->page());
             processEventsUntil([list] { return !list->cards().isEmpty(); });
         }},
        {u"main page"_s, [](PageFitTest &f) { f.app.navigator().clearAndPush(u"/home"_s); }},
        {u"main page, sync"_s, [](PageFitTest &f) { f.openSyncSection(); }},
        {u"user management"_s, [](PageFitTest &f) { f.open<UserControlPage>(u"/home/userControl"_s); }},
        {u"messages"_s, [](PageFitTest &f) { f.open<QWidget>(u"/home/mineMsg"_s); }},
        {u"settings: user management"_s, [](PageFitTest &f) { f.openSetting<UserControlPage>(kUserEntry); }},
        {u"settings: language"_s, [](PageFitTest &f) { f.openSetting<QWidget>(kLanguageEntry); }},
        // The network tab's cards are taller than the smallest window.
        {u"settings: Samba"_s, [](PageFitTest &f) { f.openSetting<QWidget>(kSambaEntry); }},
        {u"settings: network"_s, [](PageFitTest &f) { f.openSetting<QWidget>(kNetworkEntry); }, true},
        {u"Samba page"_s, [](PageFitTest &f) { f.open<QWidget>(u"/home/sambaPage"_s); }},
        {u"cloud drives"_s, [](PageFitTest &f) { f.open<CloudPage>(u"/home/cloud"_s); }},
        {u"Baidu drive"_s, [](PageFitTest &f) { f.open<BaiduCloudPage>(u"/home/cloud/baiduCloud"_s); }},
    };
    // The factory-reset steps are one scrolling column.
    addTabs<MineAccountPage>(all, u"account page"_s, u"/home/mineAccount"_s, kAccountEntry,
                             MineAccountPage::kCancelAccountTab);
    addTabs<DeviceManagerPage>(all, u"device manager"_s, u"/home/deviceManager"_s, kDeviceEntry,
                               DeviceManagerPage::kStorageTab);
    // The network tab at its widest: two busy ports, the Wi-Fi and the mode selector.
    // Last, as it changes the device's model.
    all.push_back({u"settings: network, dual-port model"_s,
                   [](PageFitTest &f) {
                       f.useBusyDualPortDevice();
                       f.openSetting<QWidget>(kNetworkEntry);
                   },
                   true});
    return all;
}

// The shell's views in two halves, each a test of its own, so that each stays
// well within the per-test time limit on a busy two-core machine.
TEST_P(PageFitTest, TheFirstHalfOfTheShellPagesFitsTheSmallestAndALaptopWindow)
{
    const std::vector<View> views = shellViews();
    expectEveryViewFits(*this, {views.begin(), views.begin() + std::ptrdiff_t(views.size() / 2)});
}

TEST_P(PageFitTest, TheSecondHalfOfTheShellPagesFitsTheSmallestAndALaptopWindow)
{
    const std::vector<View> views = shellViews();
    expectEveryViewFits(*this, {views.begin() + std::ptrdiff_t(views.size() / 2), views.end()});
}

// A tab of the settings window shows a vertical scroll bar only when its content
// is taller than the room the window gives it, small or large.
TEST_P(PageFitTest, SettingsTabsScrollOnlyWhenTheirContentIsTaller)
{
    for (const View &view : shellViews()) {
        if (!view.name.startsWith(u"settings: "_s))
            continue;
        for (const QSize size : {MyApp::kMinimumSize, QSize(1600, 1000)}) {
            SCOPED_TRACE((view.name + u" at "_s + QString::number(size.width()) + u'x' + QString::number(size.height()))
                             .toStdString());
            app.resize(size);
            view.open(*this);
            settle();
            const QStringList faults = needlessScrollBars(&app);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    app.resize(MyApp::kMinimumSize);
}

INSTANTIATE_TEST_SUITE_P(Languages, PageFitTest, pageFitLanguages(), pageFitLanguageName);

} // namespace

// The pages follow a language switch while they are open: each is opened in
// English in the real window signed in to the fake device, switched to
// Chinese and back, and a few of its visible texts are read in each language.
// Every section and every pushed page lives through such a switch.
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_table.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/app/app_pages.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/widget/cloud_body_widget.h"
#include "nas_pc/pages/cloud/widget/cloud_drive_page.h"
#include "nas_pc/pages/cloud/widget/dialog_baidu_login_widget.h"
#include "nas_pc/pages/cloud/widget/dialog_cloud_help_widget.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/network_setting_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "signed_in_app.h"

#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// The administrator's settings home: account, user management, device
// manager, language, Samba, network.
enum AdminSetting { kSambaSetting = 4, kNetworkSetting = 5 };

constexpr int kPhotoSection = 3;

class LanguageSwitchTest : public SignedInAppTest
{
public:
    ~LanguageSwitchTest() override
    {
        setFileManagerLanguage(u"en"_s);
        content().cloudAccounts.clear();
    }

    fixture::DeviceContent &content() { return sdk.nas().device().content(); }

    // Pushes `route` over the main page and lets its replies arrive.
    QWidget *push(const QString &route)
    {
        navigator().clearAndPush(u"/home"_s);
        navigator().push(route);
        settle();
        return navigator().current()->page();
    }

    // The dialog of type `Dialog` that a click on `button` of `page` opens.
    template<class Dialog>
    QWidget *openDialog(QWidget *page, const QString &button)
    {
        QTest::mouseClick(page->findChild<QAbstractButton *>(button), Qt::LeftButton);
        settle();
        return app.findChild<Dialog *>();
    }

    // A section of the main page, chosen in its side menu.
    QWidget *openSection(int entry)
    {
        navigator().clearAndPush(u"/home"_s);
        auto *home = qobject_cast<Home *>(navigator().current()->page());
        QTest::mouseClick(home->sideMenu()->entry(entry), Qt::LeftButton);
        settle();
        return home->sections()->currentWidget();
    }

    // A page of the administrator's settings home.
    QWidget *openSetting(AdminSetting entry)
    {
        QWidget *page = push(u"/home/setting"_s);
        auto *home = qobject_cast<SettingHomePage *>(page);
        if (!home)
            home = page->findChild<SettingHomePage *>();
        home->select(entry);
        settle();
        return home->page(entry);
    }

    void settle()
    {
        for (int round = 0; round < 20; ++round) {
            sdk.clock().advance(std::chrono::milliseconds(50));
            drainEvents();
        }
    }
};

using Text = std::function<QString()>;

// One open page: how to open it and texts it shows, read in the language of the moment.
struct OpenPage
{
    QString name;
    std::function<QWidget *(LanguageSwitchTest &)> open;
    std::vector<Text> texts;
};

QString noData()
{
    return t().lately().noDataAvailable() + u'~';
}

// The Baidu drive once its folder has loaded.
QWidget *openBaidu(LanguageSwitchTest &f)
{
    QWidget *page = f.push(u"/home/cloud/baiduCloud"_s);
    processEventsUntil([page] {
        const auto *body = page->findChild<CloudBodyWidget *>();
        return body && !body->isLoading.value();
    });
    return page;
}

// The Baidu drive with its account bound on the device.
QWidget *openBoundBaidu(LanguageSwitchTest &f)
{
    f.content().cloudAccounts.insert(u"Baidu"_s, Json{{"baidu_name", "baidu-user"}, {"avatar_url", ""}});
    return openBaidu(f);
}

QString sambaPort()
{
    return t().mine().defaultPort() + u"445"_s;
}

std::vector<OpenPage> openPages()
{
    return {
        {u"cloud drives"_s, [](LanguageSwitchTest &f) { return f.push(u"/home/cloud"_s); },
         {[] { return t().cloud().allCloud(); }, [] { return t().cloud().baiduCloud(); },
          [] { return t().cloud().loginBaiduCloud(); }}},
        {u"Baidu drive, not signed in"_s, openBaidu,
         {[] { return t().cloud().pleaseLoginBaiduCloud(); }, [] { return t().cloud().afterLoggingIn(); }}},
        {u"Baidu drive"_s, openBoundBaidu,
         {[] { return t().cloud().downloadTo(); }, [] { return t().cloud().unbindAccount(); },
          [] { return t().cloud().cloudSyncTask(); }, [] { return t().cloud().baiduCloud(); },
          [] { return t().file().lastModifiedTime(); }}},
        {u"Baidu drive tasks"_s,
         [](LanguageSwitchTest &f) {
             QWidget *page = openBoundBaidu(f);
             QTest::mouseClick(page->findChild<QAbstractButton *>(u"cloudTasksButton"_s), Qt::LeftButton);
             f.settle();
             const CloudSdk *sdk = static_cast<CloudDrivePage *>(page)->sdk();
             processEventsUntil([sdk] { return !sdk->isTaskLoading.value(); });
             // The task page is a route of its own over the drive.
             return Navigator::of(page)->current()->page();
         },
         {[] { return t().cloud().baiduCloudSyncTask(); }, [] { return t().mine().downloading(); },
          [] { return t().task().pauseAll(); }, [] { return t().common().name(); }, noData}},
        {u"cloud drive terms"_s,
         [](LanguageSwitchTest &f) {
             return f.openDialog<DialogCloudHelpWidget>(f.push(u"/home/cloud"_s), u"baiduCardButton"_s);
         },
         {[] { return nas::i18n::joinWords({t().cloud().baiduCloud(), t().cloud().features()}); },
          [] { return t().cloud().youNeedAware(); }, [] { return t().cloud().noNeedMindMe(); },
          [] { return nas::i18n::joinWords({t().cloud().open(), t().cloud().baiduCloud()}); }}},
        {u"Baidu sign-in"_s,
         [](LanguageSwitchTest &f) { return f.openDialog<DialogBaiduLoginWidget>(openBaidu(f), u"cloudLoginButton"_s); },
         {[] { return t().cloud().baiduLogin(); }, [] { return t().cloud().enjoyOfflineDownloadService(); },
          [] { return t().cloud().loginBaiduCloudAccount(); }}},
        {u"photos"_s, [](LanguageSwitchTest &f) { return f.openSection(kPhotoSection); },
         {[] { return t().photo().all(); }, [] { return t().photo().video(); }, [] { return t().photo().photo(); }}},
        {u"poster wall"_s,
         [](LanguageSwitchTest &f) {
             QWidget *page = f.push(u"/home/posterPage"_s);
             const auto *wall = qobject_cast<PosterPage *>(page);
             // The rows once the library has answered.
             processEventsUntil([wall] { return wall && wall->shownState() == 2; });
             return page;
         },
         {[] { return t().poster().contentType(); }}},
        {u"WeChat robot"_s, [](LanguageSwitchTest &f) { return f.push(u"/home/wxRobot"_s); },
         {[] { return t().mine().currentLocation(); }, [] { return t().main().wechatRobot(); },
          [] { return t().main().selectAll(); }}},
        {u"Samba"_s, [](LanguageSwitchTest &f) { return f.push(u"/home/sambaPage"_s); },
         {[] { return t().mine().sambaSetting(); }, [] { return t().mine().afterEnablingSambaService(); }, sambaPort,
          [] { return t().mine().sambaNote(); }}},
        {u"settings: Samba"_s, [](LanguageSwitchTest &f) { return f.openSetting(kSambaSetting); },
         {[] { return t().mine().sambaSetting(); }, [] { return t().mine().startSambaService(); },
          [] { return t().mine().afterEnablingSambaService(); }, sambaPort}},
        {u"settings: network"_s,
         [](LanguageSwitchTest &f) {
             QWidget *page = f.openSetting(kNetworkSetting);
             const auto *network = page->findChild<NetworkSettingPage *>();
             // The cards once the device has answered.
             processEventsUntil([network] { return network && !network->sdk().isLoading(); });
             return page;
         },
         {[] { return t().mine().wiredNetwork(); }, [] { return t().mine().realTimeRate(); }}},
    };
}

TEST_F(LanguageSwitchTest, EveryPageFollowsASwitchWhileItIsOpen)
{
    for (const OpenPage &page : openPages()) {
        SCOPED_TRACE(page.name.toStdString());
        expectFollowsLanguageSwitch(page.open(*this), page.texts);
    }
}

// Sections replace parts of themselves as they load (the photo page its empty
// face): nothing a text binding writes may have gone before the binding.
TEST_F(LanguageSwitchTest, EverySectionAndPushedPageLivesThroughASwitchBothWays)
{
    const auto switchBothWays = [] {
        for (const QString &tag : {u"zh_CN"_s, u"en"_s}) {
            setFileManagerLanguage(tag);
            drainEvents();
        }
    };
    navigator().clearAndPush(u"/home"_s);
    auto *home = qobject_cast<Home *>(navigator().current()->page());
    ASSERT_NE(home, nullptr);
    // Each section stays built once shown.
    for (int entry = 0; entry < SideMenu::kEntryCount; ++entry) {
        QTest::mouseClick(home->sideMenu()->entry(entry), Qt::LeftButton);
        settle();
        // The poster and cloud entries push their pages, met below.
        navigator().pop();
    }
    flushDeletes();
    switchBothWays();
    EXPECT_EQ(navigator().current()->page(), home);

    RouteTable table;
    table.add(AppPages::pages(repository()));
    const QStringList mainPages{u"/home"_s, u"/file"_s, u"/aria2"_s, u"/onlinedown"_s, u"/login"_s};
    for (const QString &route : table.names()) {
        if (mainPages.contains(route))
            continue;
        SCOPED_TRACE(route.toStdString());
        navigator().clearAndPush(route.startsWith(u"/login/"_s) ? u"/login"_s : u"/home"_s);
        navigator().push(route);
        settle();
        flushDeletes();
        switchBothWays();
    }
}

} // namespace

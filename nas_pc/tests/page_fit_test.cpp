// Every built page fits the window at its minimum size (1080 × 720), some at
// larger sizes too, in both languages: no scroll bar where the page does not scroll by design, no
// widget outside the window or cut by its parent, no text cut without "…".
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_sdk/server/server_manager_io.h"
#include "nas_sdk/tests/connected_sdk_support.h"
#include "testing/demo/demo_sync.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The administrator's settings home: account, user management, device manager,
// language, sharing services (Samba), network.
enum SettingEntry { kAccountEntry, kUserEntry, kDeviceEntry, kLanguageEntry, kSambaEntry, kNetworkEntry };

QString describe(const QWidget *widget)
{
    QStringList chain;
    for (const QWidget *at = widget; at && !at->isWindow(); at = at->parentWidget())
        chain.prepend(QString::fromLatin1(at->metaObject()->className())
                      + (at->objectName().isEmpty() ? QString() : u'#' + at->objectName()));
    return chain.join(u" > "_s);
}

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString rectText(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Inside the content of a scroll area that scrolls by design (its bar is allowed).
bool scrolledContent(const QWidget *widget, const QList<const QAbstractScrollArea *> &scrolling)
{
    for (const QAbstractScrollArea *area : scrolling) {
        if (area->viewport()->isAncestorOf(widget))
            return true;
    }
    return false;
}

// The longest line of a plain text in `font`'s metrics.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What keeps a page from fitting its window; `verticalScroll` allows the vertical
// scroll bars of a page whose content is longer than any window by design.
QStringList fitFaults(QWidget *window, bool verticalScroll)
{
    QStringList faults;
    QList<const QAbstractScrollArea *> scrolling;
    for (const QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (!bar->isVisibleTo(window) || bar->maximum() == 0)
            continue;
        const auto *area = qobject_cast<const QAbstractScrollArea *>(bar->parentWidget()->parentWidget());
        if (verticalScroll && bar->orientation() == Qt::Vertical && area)
            scrolling.append(area);
        else
            faults << u"scroll bar in "_s + describe(bar);
    }
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->size().isEmpty() || scrolledContent(widget, scrolling))
            continue;
        const QWidget *parent = widget->parentWidget();
        if (!window->rect().contains(inWindow(widget)))
            faults << describe(widget) + u" lies outside the window"_s;
        else if (parent != window && !inWindow(parent).contains(inWindow(widget)))
            faults << describe(widget) + u" is cut by its parent: "_s + rectText(inWindow(widget)) + u" in "_s
                          + rectText(inWindow(parent));
        const auto *label = qobject_cast<const QLabel *>(widget);
        if (label && !qobject_cast<const ElidedLabel *>(label) && !label->wordWrap()
            && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())
            && textWidth(label->fontMetrics(), label->text()) > label->contentsRect().width())
            faults << describe(widget) + u" cuts \""_s + label->text() + u'"';
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (button && !button->text().isEmpty() && button->minimumSizeHint().width() > button->width())
            faults << describe(widget) + u" cuts \""_s + button->text() + u'"';
    }
    return faults;
}

// The vertical scroll bars of areas whose content would fit without them: its
// layout's natural height at the area's width is no more than the area's height.
QStringList needlessScrollBars(QWidget *window)
{
    QStringList faults;
    for (const QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (bar->orientation() != Qt::Vertical || !bar->isVisibleTo(window) || bar->maximum() == 0)
            continue;
        const auto *area = qobject_cast<const QScrollArea *>(bar->parentWidget()->parentWidget());
        const QLayout *content = area && area->widget() ? area->widget()->layout() : nullptr;
        if (!content)
            continue;
        const QSize room = area->viewport()->size();
        const int natural = content->hasHeightForWidth() ? content->totalHeightForWidth(room.width())
                                                         : content->totalSizeHint().height();
        if (natural <= room.height())
            faults << u"scroll bar in "_s + describe(bar) + u" over "_s + QString::number(natural) + u" high content in "_s
                          + QString::number(room.height());
    }
    return faults;
}

class PageFitTest : public ::testing::TestWithParam<QString>
{
public:
    PageFitTest()
    {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(GetParam());
        sdk.reset();
        sdk.signIn();
        if (!processEventsUntil([this] { return sdk.repository().isAdminUser(); }))
            throw std::runtime_error("the administrator did not sign in");
        registerHeaderServices(sdk.repository());
        app.resize(MyApp::kMinimumSize);
        app.show();
        app.run(sdk.repository());
    }

    ~PageFitTest() override
    {
        fixture::FakeDevice &device = sdk.nas().device();
        device.state().profile().model = fixture::DeviceProfile().model;
        device.services() = fixture::DeviceServices();
        device.syncEngine() = fixture::SyncEngine();
        app.navigator().clearAndPush(u"/login"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Locator::instance().remove<HeaderServices>();
        drainEvents();
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    }

    // Opens `route` over the main page; null when it is not a `Page`.
    template<class Page>
    Page *open(const QString &route, const QVariant &arguments = {})
    {
        app.navigator().clearAndPush(u"/home"_s);
        app.navigator().push(route, arguments);
        // A settings page pushed on its own comes in a frame with a back arrow.
        QWidget *page = app.navigator().current()->page();
        auto *found = qobject_cast<Page *>(page);
        return found ? found : page->findChild<Page *>();
    }

    // The device becomes the dual-port model with busy ports, as the signed-in
    // user's record says once it is read again.
    void useBusyDualPortDevice()
    {
        fixture::FakeDevice &device = sdk.nas().device();
        device.state().profile().model = QString::fromLatin1(NetworkSdk::kDualPortModel);
        fixture::DeviceNetwork &network = device.services().network;
        for (fixture::NetworkInterface *port : {&network.eth0, &network.eth1, &network.wlan0}) {
            port->carrier = true;
            port->rxSpeed = 8'589'000'000; // about 1023.9 MB/S, the widest rate text
            port->txSpeed = 8'589'000'000;
        }
        network.eth1.address = u"127.0.0.4"_s;
        network.eth0.mask = network.eth1.mask = network.wlan0.mask = u"255.255.255.255"_s;
        network.wifiName = u"Home network 5G"_s;
        sdk.clock().advance(ServerManagerBaseImpl::userRefreshInterval);
        if (!processEventsUntil([this] { return sdk.repository().nasModel() == QLatin1String(NetworkSdk::kDualPortModel); }))
            throw std::runtime_error("the user record was not read again");
    }

    // The main page's sync section listing the demo's folders.
    void openSyncSection()
    {
        fixture::FakeDevice &device = sdk.nas().device();
        device.syncEngine() = fixture::SyncEngine();
        seedDemoSync(device);
        const qsizetype folders = qsizetype(device.syncEngine().folders().size());
        app.navigator().clearAndPush(u"/home"_s);
        auto *home = qobject_cast<Home *>(app.navigator().current()->page());
        QTest::mouseClick(home->sideMenu()->entry(SideMenu::kSyncEntry), Qt::LeftButton);
        auto *sync = qobject_cast<Sync *>(home->sections()->currentWidget());
        if (!sync || !processEventsUntil([sync, folders] { return sync->sdk().folderList.size() == folders; }))
            throw std::runtime_error("the sync folders were not listed");
    }

    Login *openSignIn(int tab)
    {
        app.navigator().clearAndPush(u"/login"_s);
        auto *login = qobject_cast<Login *>(app.navigator().current()->page());
        login->loginSdk().tabIndex.set(tab);
        return login;
    }

    // A page of the administrator's settings home.
    template<class Page>
    Page *openSetting(SettingEntry entry)
    {
        auto *home = open<SettingHomePage>(u"/home/setting"_s);
        home->select(entry);
        return qobject_cast<Page *>(home->page(entry));
    }

    // Lets the page slide in, replies arrive and layouts settle.
    void settle()
    {
        QWidget *page = app.navigator().current()->page();
        processEventsUntil([page] {
            const auto slides = page->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly);
            return std::none_of(slides.begin(), slides.end(), [](const QAbstractAnimation *slide) {
                return slide->state() == QAbstractAnimation::Running;
            });
        });
        for (int round = 0; round < 20; ++round) {
            sdk.clock().advance(std::chrono::milliseconds(50));
            drainEvents();
        }
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    MyApp app;
};

// Shows tab `tab` of a page after every other one was shown, so that what
// those left behind counts as well.
void showAfterTheOthers(QTabBar *tabs, int tab)
{
    for (int other = 0; other < tabs->count(); ++other)
        tabs->setCurrentIndex(other);
    tabs->setCurrentIndex(tab);
}

// One view of a built page: how to open it, whether its Part makes it longer
// than any window (its vertical scroll bar is then allowed), and the window
// sizes it is tried at.
struct View
{
    QString name;
    std::function<void(PageFitTest &)> open;
    bool verticalScroll = false;
    std::vector<QSize> sizes{MyApp::kMinimumSize};
};

// Each tab of a tabbed page, pushed over the main page and in the settings
// home; the tab `longerTab` may scroll down.
template<class Page>
void addTabs(std::vector<View> &all, const QString &name, const QString &route, SettingEntry entry, int longerTab)
{
    for (int tab = 0; tab < Page::kTabCount; ++tab) {
        const QString title = name + u", tab "_s + QString::number(tab);
        all.push_back({title, [route, tab](PageFitTest &f) { showAfterTheOthers(f.open<Page>(route)->tabBar(), tab); },
                       tab == longerTab});
        all.push_back({u"settings: "_s + title,
                       [entry, tab](PageFitTest &f) { showAfterTheOthers(f.openSetting<Page>(entry)->tabBar(), tab); },
                       tab == longerTab});
    }
}

std::vector<View> views()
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
        // Also at a common laptop size, where the section is a little narrower than its table would like.
        {u"main page, sync"_s, [](PageFitTest &f) { f.openSyncSection(); }, false,
         {MyApp::kMinimumSize, QSize(1280, 800)}},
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

TEST_P(PageFitTest, EveryBuiltPageFitsTheSmallestWindow)
{
    for (const View &view : views()) {
        for (const QSize &size : view.sizes) {
            SCOPED_TRACE((view.name + u" at "_s + QString::number(size.width()) + u'x' + QString::number(size.height()))
                             .toStdString());
            app.resize(size);
            view.open(*this);
            settle();
            const QStringList faults = fitFaults(&app, view.verticalScroll);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    app.resize(MyApp::kMinimumSize);
}

// A tab of the settings window shows a vertical scroll bar only when its content
// is taller than the room the window gives it, small or large.
TEST_P(PageFitTest, SettingsTabsScrollOnlyWhenTheirContentIsTaller)
{
    for (const View &view : views()) {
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

INSTANTIATE_TEST_SUITE_P(Languages, PageFitTest, ::testing::Values(u"en"_s, u"zh_CN"_s),
                         [](const testing::TestParamInfo<QString> &info) {
                             return info.param == u"en" ? std::string("English") : std::string("Chinese");
                         });

} // namespace

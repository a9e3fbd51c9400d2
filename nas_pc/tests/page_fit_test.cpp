// The sign-in, main and settings pages fit the window at its minimum size
// (1080 × 720) and at a common laptop size, in both languages: no scroll bar
// where the page does not scroll by design, no widget outside the window or
// cut by its parent, no text cut without "…".
#include "page_fit_support.h"
#include "nas_core/tests/bold_text_support.h"

#include "nas_core/router/navigator.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/device/device_info_widget.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "testing/device/fake_device.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// Several devices of one phone: the grid of device cards.
void listSeveralDevices(PageFitTest &f)
{
    nlohmann::ordered_json devices = nlohmann::ordered_json::array();
    const char *models[] = {"K7", "K6", "Orvin 1", "Orvin 1 PRO", "K7 Plus"};
    for (int i = 0; i < 12; ++i)
        devices.push_back({{"sn", "FAKENAS01" + std::to_string(10 + i)},
                           {"online", i % 2},
                           {"admin_phone", ownerPhone.toStdString()},
                           {"nas_model", models[i % 5]},
                           {"phone", ownerPhone.toStdString()},
                           {"phone_name", ownerPhone.toStdString()},
                           {"create_time", "2024-03-" + std::to_string(10 + i) + " 08:00:00"}});
    f.sdk.nas().portal().server().faults().inject(u"/tools/getNasListByPhone"_s,
                                                  fixture::Fault::answer(fixture::HttpResponse::success(devices)));
    f.openSignIn(LoginSdk::kAccountTab);
    f.app.navigator().push(u"/login/nasList"_s, QVariantMap{{u"phoneNo"_s, ownerPhone}, {u"captcha"_s, QString()},
                                                            {u"pwd"_s, QString()}, {u"from"_s, u"login"_s}});
    auto *list = qobject_cast<NasListPage *>(f.app.navigator().current()->page());
    processEventsUntil([list] { return list->cards().size() == 12; });
}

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
        // Twelve cards: a grid longer than any window.
        {u"device list, several devices"_s, listSeveralDevices, true},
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
    // The sign-in card keeps its size in a large window: its hints are tried
    // there too, and each shows whole.
    for (View &shown : all) {
        if (!shown.name.endsWith(u"sign-in"_s))
            continue;
        shown.sizes.push_back(QSize(1600, 1000));
        shown.settled = [](PageFitTest &f) {
            const QStringList cut = cutHints(&f.app);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        };
    }
    // The factory-reset steps are one scrolling column.
    addTabs<MineAccountPage>(all, u"account page"_s, u"/home/mineAccount"_s, kAccountEntry,
                             MineAccountPage::kCancelAccountTab);
    addTabs<DeviceManagerPage>(all, u"device manager"_s, u"/home/deviceManager"_s, kDeviceEntry,
                               DeviceManagerPage::kStorageTab);
    // The information tab's gauges stand 108 apart and scroll sideways where the tab is narrower.
    for (View &shown : all)
        shown.sidewaysScroll = shown.sidewaysScroll || shown.name.endsWith(u"device manager, tab 0"_s);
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

// The shell's views in parts, each a test of its own, so that each stays well
// within the per-test time limit on a busy two-core machine: the later views
// (the settings tabs, the device manager's tabs) take the longest, so the
// second half is split again.
std::vector<View> shellViewsPart(qsizetype fromQuarter, qsizetype toQuarter)
{
    const std::vector<View> views = shellViews();
    const auto at = [&views](qsizetype quarter) { return views.begin() + std::ptrdiff_t(views.size() * quarter / 4); };
    return {at(fromQuarter), at(toQuarter)};
}

TEST_P(PageFitTest, TheFirstHalfOfTheShellPagesFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, shellViewsPart(0, 2));
}

TEST_P(PageFitTest, TheThirdQuarterOfTheShellPagesFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, shellViewsPart(2, 3));
}

TEST_P(PageFitTest, TheLastQuarterOfTheShellPagesFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, shellViewsPart(3, 4));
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

// What keeps the labels of a storage chart from being read: a label over the
// pie, over another label or beyond the chart.
QStringList chartLabelFaults(const StoragePieChart &chart)
{
    QStringList faults;
    const QList<QRectF> boxes = chart.labelBoxes();
    const QPainterPath pie = chart.pieArea();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QString name = u"label "_s + QString::number(i);
        if (pie.intersects(boxes[i]))
            faults << name + u" lies over the pie"_s;
        if (!QRectF(chart.rect()).contains(boxes[i]))
            faults << name + u" leaves the chart"_s;
        for (qsizetype j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].intersects(boxes[j]))
                faults << name + u" lies over label "_s + QString::number(j);
        }
    }
    return faults;
}

// The device information tab's storage chart with the demo's users, a small
// one among them: every label beside the pie, clear of it and of the others,
// in the smallest window, a desktop one and a large one.
TEST_P(PageFitTest, TheStorageChartsLabelsLieClearOfThePieAndOfEachOther)
{
    fixture::DeviceState &state = sdk.nas().device().state();
    const fixture::DeviceUser owner = *state.user(ownerPhone);
    fixture::DeviceUser busyOwner = owner;
    busyOwner.usedMbytes = 204'800;
    state.addUser(busyOwner);
    const fixture::DeviceUser members[] = {{u"13800000011"_s, u"U1011"_s, {}, false, u"Bob"_s},
                                           {u"13800000012"_s, u"U1012"_s, {}, false, u"Carol"_s}};
    const qint64 memberUse[] = {52'000, 1'200};
    for (int i = 0; i < 2; ++i) {
        fixture::DeviceUser member = members[i];
        member.usedMbytes = memberUse[i];
        state.addUser(member);
    }
    const std::pair<const char *, std::function<DeviceManagerPage *()>> hosts[] = {
        {"pushed", [this] { return open<DeviceManagerPage>(u"/home/deviceManager"_s); }},
        {"in the settings", [this] { return openSetting<DeviceManagerPage>(kDeviceEntry); }},
    };
    for (const QSize size : {MyApp::kMinimumSize, QSize(1450, 900), QSize(1600, 1000)}) {
        for (const auto &[where, openPage] : hosts) {
            SCOPED_TRACE((QString::fromLatin1(where) + u" at "_s + QString::number(size.width()) + u'x'
                          + QString::number(size.height()))
                             .toStdString());
            app.resize(size);
            DeviceManagerPage *page = openPage();
            page->tabBar()->setCurrentIndex(DeviceManagerPage::kInfoTab);
            auto *info = qobject_cast<DeviceInfoWidget *>(page->tabViews()->currentWidget());
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(processEventsUntil([info] { return info->chart()->slices().size() == 4; }));
            settle();
            saveShot(app, u"storage chart "_s + QString::fromLatin1(where), size);
            const QStringList faults = chartLabelFaults(*info->chart());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    for (const fixture::DeviceUser &member : members)
        state.removeUser(member.phone);
    state.addUser(owner);
    app.resize(MyApp::kMinimumSize);
}

// The gauges of the device information tab stand 108 apart from the left of
// their panel, pushed and in the settings, small and large.
TEST_P(PageFitTest, TheDeviceGaugesStand108Apart)
{
    const std::pair<const char *, std::function<DeviceManagerPage *()>> hosts[] = {
        {"pushed", [this] { return open<DeviceManagerPage>(u"/home/deviceManager"_s); }},
        {"in the settings", [this] { return openSetting<DeviceManagerPage>(kDeviceEntry); }},
    };
    for (const QSize size : kSmallestAndLarge) {
        for (const auto &[where, openPage] : hosts) {
            SCOPED_TRACE((QString::fromLatin1(where) + u" at "_s + QString::number(size.width())).toStdString());
            app.resize(size);
            DeviceManagerPage *page = openPage();
            page->tabBar()->setCurrentIndex(DeviceManagerPage::kInfoTab);
            auto *info = qobject_cast<DeviceInfoWidget *>(page->tabViews()->currentWidget());
            ASSERT_NE(info, nullptr);
            settle();
            const QList<CircularPercentIndicator *> gauges = info->gauges();
            ASSERT_EQ(gauges.size(), 5);
            for (qsizetype i = 1; i < gauges.size(); ++i)
                EXPECT_EQ(gauges[i]->x() - gauges[i - 1]->geometry().right() - 1, 108) << "before gauge " << i;
        }
    }
    app.resize(MyApp::kMinimumSize);
}

// The device cards stand out from the page by their shadow, and the grid fades
// out at its top and bottom edges: a card's button scrolled to the list's top
// edge is hardly seen there, and clearly seen in the middle. The grid keeps
// 120 px from each side of the list, centred, with as many 380-px columns 50
// apart as fit between those margins.
TEST_P(PageFitTest, TheDeviceGridKeepsItsMarginsFitsItsColumnsAndFadesAtItsEdges)
{
    constexpr int kSideMargin = 120;
    for (const QSize size : kSmallestAndLarge) {
        SCOPED_TRACE(QString::number(size.width()).toStdString());
        app.resize(size);
        listSeveralDevices(*this);
        settle();
        auto *list = qobject_cast<NasListPage *>(app.navigator().current()->page());
        ASSERT_EQ(list->cards().size(), 12);
        const QWidget *body = list->cards().first()->parentWidget();
        std::set<int> columns;
        int left = body->width();
        int right = 0;
        for (const NasDeviceCard *card : list->cards()) {
            columns.insert(card->x());
            left = std::min(left, card->x());
            right = std::max(right, card->geometry().right() + 1);
        }
        const int room = body->width() - 2 * kSideMargin;
        EXPECT_EQ(int(columns.size()), std::max(1, (room + 50) / (380 + 50))) << "list " << body->width() << " wide";
        EXPECT_GE(left, kSideMargin);
        EXPECT_GE(body->width() - right, kSideMargin);
        EXPECT_LE(std::abs(left - (body->width() - right)), 1) << "centred";
        if (size == MyApp::kMinimumSize) {
            EXPECT_EQ(columns.size(), 1u);
        }

        auto *scroll = list->findChild<QScrollArea *>();
        const auto shown = [this](QWidget *widget, QPoint at) {
            return app.grab().toImage().pixelColor(widget->mapTo(&app, at));
        };

        NasDeviceCard *first = list->cards().first();
        const int below = first->height() + 3;
        const int clear = first->height() + 27;
        EXPECT_LT(shown(first, QPoint(first->width() / 2, below)).lightness() + 3,
                  shown(first, QPoint(first->width() / 2, clear)).lightness());

        QWidget *button = first->actionButton();
        ASSERT_NE(button, nullptr);
        // Beside the label, on the button's own colour.
        const QPoint centre(12, button->height() / 2);
        const int buttonTop = button->mapTo(scroll->widget(), QPoint(0, centre.y())).y();
        scroll->verticalScrollBar()->setValue(buttonTop - scroll->viewport()->height() / 2);
        settle();
        const QColor middle = shown(button, centre);
        EXPECT_LT(middle.red(), 128) << middle.name().toStdString();
        scroll->verticalScrollBar()->setValue(buttonTop - 1);
        settle();
        ASSERT_EQ(button->mapTo(scroll->viewport(), centre).y(), 1);
        const QColor edge = shown(button, centre);
        EXPECT_GT(edge.red(), 200) << edge.name().toStdString();
    }
    app.resize(MyApp::kMinimumSize);
}

// The settings window's title is bold in both languages: it has clearly more
// ink than the same text at the regular weight.
TEST_P(PageFitTest, TheSettingsTitleIsBold)
{
    openSetting<QWidget>(kLanguageEntry);
    settle();
    QLabel *title = nullptr;
    for (QLabel *label : app.findChildren<QLabel *>())
        if (label->isVisible() && label->text() == nas_file_manager::i18n::t().mine().systemSetting())
            title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(drawsBold(title));
}

INSTANTIATE_TEST_SUITE_P(Languages, PageFitTest, pageFitLanguages(), pageFitLanguageName);

} // namespace

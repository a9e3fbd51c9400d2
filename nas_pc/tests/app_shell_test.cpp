// The application shell over the real task store: the route table's sign-in
// guard, the main page's side menu and storage foot, the app-download chip.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/system_mode_support.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/home_sdk.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/home/side_trailing.h"
#include "nas_pc/home/usage_bar.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_pc/widget/download_application_widget.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/util/sdk_settings.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"
#include "testing/test_main/flush_deletes.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QVariantAnimation>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kTerabyte = 1024 * 1024; // in megabytes

// A user row in which the three megabyte figures vary and the rest is fixed. Tests that need
// another model change the returned copy before they sign in.
SdkUserInfo storedUser(qint64 disksize, qint64 diskfree, qint64 used)
{
    SdkUserInfo info;
    info.nasSN = u"SN0001"_s;
    info.uname = u"U1000"_s;
    info.createTime = u"2024-01-01"_s;
    info.sessionId = u"sid"_s;
    info.nickName = u"Alice"_s;
    info.nasModel = u"Orvin 1"_s;
    info.disksizeMbytes = disksize;
    info.diskfreeMbytes = diskfree;
    info.usedMbytes = used;
    return info;
}

void setLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(tag);
}

// Runs the real application window over the shared database, signed out at the start. A test
// writes a user row with signIn, opens the main page with openHome and then looks at its widgets.
// Settings and locator are shared by the whole process, so the destructor has to put them back.
class AppShellTest : public ::testing::Test
{
protected:
    // The order matters. Settings change before a page can open its socket, an old user row is
    // deleted before the session reads the store, and the header services are registered before
    // the window runs.
    AppShellTest()
    {
        // The device-event socket of the main page stays on a closed loopback port.
        SdkSettings settings = savedSettings;
        settings.portalHost = u"127.0.0.1:9"_s;
        SdkSettings::setCurrent(settings);
        setLanguage(u"en"_s);
        QCoro::waitFor(users.logout());
        QCoro::waitFor(session.init());
        registerHeaderServices(session);
        app.resize(MyApp::kMinimumSize);
        app.show();
        app.run(session);
    }

    // Leaving for the sign-in route closes the main page, and flushDeletes carries out the
    // deletions still queued. Then the header services can go, as no main page is left to use
    // them. The saved settings come back last.
    ~AppShellTest() override
    {
        app.navigator().clearAndPush(u"/login"_s);
        flushDeletes();
        Locator::instance().remove<HeaderServices>();
        SdkSettings::setCurrent(savedSettings);
    }

    // Writes the row through the dao and waits until the session has picked it up. A second call
    // replaces the signed-in data in the same way. A failed ASSERT in here ends this helper, not
    // the calling test.
    void signIn(const SdkUserInfo &info)
    {
        QCoro::waitFor(users.login(info));
        ASSERT_TRUE(processEventsUntil([&] { return session.userInfo() == info; }));
    }

    // Replaces the whole route stack. The result is null if the page that opens is not a main
    // page, as when the guard turns the location away, so callers assert it before use.
    Home *openHome(const QString &location = u"/home"_s)
    {
        app.navigator().clearAndPush(location);
        return qobject_cast<Home *>(app.navigator().current()->page());
    }

    // Copied before the constructor body changes the settings, so the destructor can restore the
    // earlier state.
    const SdkSettings savedSettings = SdkSettings::current();
    UserDao &users = database().userDao();
    UserRepository session;
    // Declared after session and so destroyed before it, since the window is run with that
    // repository.
    MyApp app;
};

TEST_F(AppShellTest, GuardSendsSignedOutUsersToSignInAndUnknownNamesToNotFound)
{
    struct Case
    {
        bool signedIn;
        QString location;
        QString route;
    };
    // The signed-out cases come first because the loop signs in once, at the first case that needs
    // it, and does not sign out again. An unknown name ends at /404 with or without a session, so
    // the guard does not turn it into a sign-in request.
    const Case cases[] = {
        {false, u"/home"_s, u"/login"_s},
        {false, u"/file?path=/Download"_s, u"/login"_s},
        {false, u"/home/posterPage/filmDetail"_s, u"/login"_s},
        {false, u"/home/cloud/baiduCloud"_s, u"/login"_s},
        {false, u"/login/nasList"_s, u"/login/nasList"_s},
        {false, u"/nasList"_s, u"/nasList"_s},
        {false, u"/poster"_s, u"/404"_s},
        {true, u"/home"_s, u"/home"_s},
        {true, u"/home/posterPage/filmDetail"_s, u"/home/posterPage/filmDetail"_s},
        {true, u"/aria2"_s, u"/aria2"_s},
        {true, u"/poster"_s, u"/404"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        if (c.signedIn && !session.isLogin())
            signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
        app.navigator().clearAndPush(c.location);
        EXPECT_EQ(app.navigator().current()->name(), c.route);
    }
}

TEST_F(AppShellTest, MainRoutesOpenTheirSectionWithItsEntryHighlighted)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    // Locations can share a section: the folder route opens section 2 just like /home, and both
    // download routes open 6. The same number serves the section stack, the menu entry and the
    // controller's index.
    const std::pair<QString, int> cases[] = {
        {u"/home"_s, 2}, {u"/file?path=/Download"_s, 2}, {u"/aria2"_s, 6}, {u"/onlinedown"_s, 6}};
    for (const auto &[location, section] : cases) {
        SCOPED_TRACE(location.toStdString());
        Home *home = openHome(location);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->sections()->currentIndex(), section);
        EXPECT_TRUE(home->sideMenu()->entry(section)->isSelected());
        EXPECT_EQ(home->homeSdk().index, section);
    }
}

TEST_F(AppShellTest, MenuTapsSwitchSectionsAndRouteEntriesKeepTheSection)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);

    QTest::mouseClick(home->sideMenu()->entry(3), Qt::LeftButton);
    EXPECT_EQ(home->sections()->currentIndex(), 3);
    EXPECT_TRUE(home->sideMenu()->entry(3)->isSelected());
    EXPECT_FALSE(home->sideMenu()->entry(2)->isSelected());

    // The poster entry opens a route over the main page. The controller's index moves to that
    // entry, but the section stack below stays at 3, so closing the route brings back the section
    // and its highlight.
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kPosterEntry), Qt::LeftButton);
    EXPECT_EQ(app.navigator().current()->name(), u"/home/posterPage"_s);
    EXPECT_EQ(home->homeSdk().index, SideMenu::kPosterEntry);
    app.navigator().pop();
    EXPECT_EQ(home->sections()->currentIndex(), 3);
    EXPECT_TRUE(home->sideMenu()->entry(3)->isSelected());
}

TEST_F(AppShellTest, SideMenuCollapsesAndExpands)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    SideMenu *menu = home->sideMenu();
    auto *animation = menu->findChild<QVariantAnimation *>();
    ASSERT_NE(animation, nullptr);
    QLabel *title = menu->entry(2)->findChild<QLabel *>();

    QTest::mouseClick(home->collapseHandle(), Qt::LeftButton);
    // menuWidth is the target and changes with the click, while width reaches it when the
    // animation ends. In between showText is off.
    EXPECT_EQ(menu->menuWidth(), SideMenu::kCollapsedWidth);
    EXPECT_FALSE(menu->showText());
    // Jumps to the end of the animation, so nothing waits in real time. showText is then on again
    // although the menu is narrow: the entry titles stay hidden, their tooltips carry the text,
    // and the foot shows the percentage in place of the used amount.
    animation->setCurrentTime(animation->duration());
    EXPECT_TRUE(menu->showText());
    EXPECT_EQ(menu->width(), SideMenu::kCollapsedWidth);
    EXPECT_TRUE(title->isHidden());
    EXPECT_EQ(menu->entry(2)->toolTip(), u"Files"_s);
    EXPECT_TRUE(menu->trailing()->percentText()->isVisible());
    EXPECT_FALSE(menu->trailing()->usedText()->isVisible());

    QTest::mouseClick(home->collapseHandle(), Qt::LeftButton);
    animation->setCurrentTime(animation->duration());
    EXPECT_EQ(menu->width(), SideMenu::kExpandedWidth);
    EXPECT_FALSE(title->isHidden());
    EXPECT_TRUE(menu->entry(2)->toolTip().isEmpty());
    EXPECT_FALSE(menu->trailing()->percentText()->isVisible());
    EXPECT_TRUE(menu->trailing()->usedText()->isVisible());
}

// The foot is built once and then follows each new row. Its used text is disk size less free
// space: 2 TB less 1.5 TB gives 512 GB, or 25 %, although the user's own share is 100 GB (102400
// MB). The own share appears in the help tooltip.
TEST_F(AppShellTest, FootShowsTheStorageFiguresOfTheStoredUser)
{
    struct Case
    {
        qint64 disksize, diskfree, used;
        QString usedText, diskSize, percent;
        QRgb colour;
    };
    // The colours weigh the user's own figure. 1.5 TB of 2 TB is past half and leaves 512 GB, so
    // orange. 900 GB of 1024 GB is past half too, but leaves 124 GB, under the 200 GB mark, and
    // red wins. 10 MB of 1 TB would round to 0.00 % and is lifted to 5.00 %, while a disk size of
    // 0 keeps 0.00 %.
    const Case cases[] = {
        // A quarter used, little of it by this user: blue.
        {2 * kTerabyte, 3 * kTerabyte / 2, 102400, u"Used 512.00GB"_s, u"2.00TB"_s, u"25.00%"_s, 0xFF4887F8},
        // The user holds more than half: orange.
        {2 * kTerabyte, kTerabyte / 2, 3 * kTerabyte / 2, u"Used 1.50TB"_s, u"2.00TB"_s, u"75.00%"_s, 0xFFE6A23C},
        // Less than 200 GB left for the user: red.
        {kTerabyte, kTerabyte - 900 * 1024, 900 * 1024, u"Used 900.00GB"_s, u"1.00TB"_s, u"87.89%"_s, 0xFFFF6D6D},
        // A nearly empty disk shows at least 5 %.
        {kTerabyte, kTerabyte - 10, 10, u"Used 10MB"_s, u"1.00TB"_s, u"5.00%"_s, 0xFF4887F8},
        // No disk size: nothing used, an empty bar.
        {0, 0, 0, u"Used 0MB"_s, u"0MB"_s, u"0.00%"_s, 0xFFFF6D6D},
    };
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    SideTrailing *foot = home->sideMenu()->trailing();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent.toStdString());
        signIn(storedUser(c.disksize, c.diskfree, c.used));
        EXPECT_EQ(foot->usedText()->text(), c.usedText);
        EXPECT_EQ(foot->diskSizeText()->text(), c.diskSize);
        EXPECT_EQ(foot->percentText()->text(), c.percent);
        EXPECT_EQ(foot->usageBar()->color().rgba(), c.colour);
        EXPECT_EQ(foot->userName()->text(), u"Alice"_s);
        EXPECT_TRUE(foot->helpIcon()->toolTip().contains(u"Personal used: "_s + session.currentUsedBytes()));
    }
}

// The tooltip of the foot's help icon, open while the pointer rests on it.
TEST_F(AppShellTest, FootHelpTipOpensAboveItsIconAsWideAsTheWindowAllows)
{
    struct Case
    {
        int windowWidth;
        int tipWidth;
    };
    // As wide as the window less 280, at most 280.
    const Case cases[] = {{1600, 280}, {1080, 280}, {500, 220}};
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    // At 1600 and 1080 the window less 280 gives 1320 and 800, so the cap of 280 applies; at 500
    // it gives 220, below the cap.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // The stretch keeps the foot at the bottom of the window, which leaves room for the tip
        // above the icon. The layout makes the window the foot's parent, so both go at the end of
        // the pass.
        column->addStretch(1);
        auto *foot = new SideTrailing(session);
        foot->setFixedWidth(SideMenu::kExpandedWidth);
        column->addWidget(foot);
        window.resize(c.windowWidth, 720);
        window.show();
        drainEvents();

        QWidget *icon = foot->helpIcon();
        restPointerOn(icon);
        QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->text().contains(u"Personal used: "_s + session.currentUsedBytes()));
        EXPECT_EQ(tip->width(), c.tipWidth);
        EXPECT_LE(tip->geometry().bottom(), icon->mapToGlobal(QPoint(0, 0)).y());

        // Sent by hand to end the rest on the icon. The tip must be gone before the next pass
        // looks for its own.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(icon, &leave);
        EXPECT_EQ(shownToolTip(), nullptr);
    }
}

// The header stays while another account signs in (an account switch).
TEST_F(AppShellTest, ModelChipFollowsTheSignedInUser)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    // A QPointer turns null when its widget is deleted. That it is still set after the second
    // sign-in shows the same header took over the new model, not one built anew.
    const QPointer<TopHeaderWidget> header = home->sections()->currentWidget()->findChild<TopHeaderWidget *>();
    ASSERT_FALSE(header.isNull());
    EXPECT_EQ(header->modelText()->text(), u"Orvin 1 Model"_s);

    SdkUserInfo other = storedUser(kTerabyte, kTerabyte / 2, 1024);
    other.nasModel = u"Orvin 1 PRO"_s;
    signIn(other);
    ASSERT_FALSE(header.isNull());
    EXPECT_EQ(header->modelText()->text(), u"Orvin 1 PRO Model"_s);
}

TEST_F(AppShellTest, LanguageSwitchChangesTheMenuTexts)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    QLabel *title = home->sideMenu()->entry(10)->findChild<QLabel *>();
    QLabel *used = home->sideMenu()->trailing()->usedText();
    EXPECT_EQ(title->text(), u"Task list"_s);

    setLanguage(u"zh_CN"_s);
    // Read from the catalogue after the switch, so the expected text is not spelled out here. The
    // inequality makes sure the language really changed; without it the next check could pass with
    // English on both sides.
    const QString chineseTask = nas_file_manager::i18n::t().menu().task();
    EXPECT_NE(chineseTask, u"Task list"_s);
    EXPECT_EQ(title->text(), chineseTask);
    EXPECT_TRUE(used->text().startsWith(nas_file_manager::i18n::t().mine().haveBeenUsed()));

    // Checks the way back and leaves the shared language setting in English.
    setLanguage(u"en"_s);
    EXPECT_EQ(title->text(), u"Task list"_s);
}

TEST_F(AppShellTest, SyncAndCloudEntriesFollowTheModelAndTheSwitches)
{
    auto *strategy = Locator::instance().put(std::make_unique<StrategyModel>());
    SdkUserInfo pro = storedUser(kTerabyte, kTerabyte / 2, 1024);
    pro.nasModel = u"Orvin 1 PRO"_s;
    signIn(pro);
    strategy->isPanCloud = false;
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    // The two entries hang on different things: sync is hidden for the PRO model, cloud while
    // isPanCloud is off. Entry 9 is the control, showing that the menu is not hidden as a whole.
    // Below, the conditions are reversed one at a time on the open page.
    EXPECT_TRUE(home->sideMenu()->entry(SideMenu::kSyncEntry)->isHidden());
    EXPECT_TRUE(home->sideMenu()->entry(SideMenu::kCloudEntry)->isHidden());
    EXPECT_FALSE(home->sideMenu()->entry(9)->isHidden());
    strategy->isPanCloud = true;
    EXPECT_FALSE(home->sideMenu()->entry(SideMenu::kCloudEntry)->isHidden());
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    EXPECT_FALSE(home->sideMenu()->entry(SideMenu::kSyncEntry)->isHidden());
    app.navigator().clearAndPush(u"/login"_s);
    Locator::instance().remove<StrategyModel>();
}

TEST_F(AppShellTest, VanishedUserRowSendsTheWindowToSignIn)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    openHome();
    app.navigator().push(u"/home/search"_s);
    // Deletes the row behind the session's back, with a page open over the main page. Once the
    // session notices, the whole stack has to be replaced, not just the top route.
    QCoro::waitFor(users.logout());
    ASSERT_TRUE(processEventsUntil([&] { return !session.isLogin(); }));
    EXPECT_EQ(app.navigator().names(), QStringList{u"/login"_s});
}

TEST_F(AppShellTest, EscapeAltLeftAndTheMouseBackButtonCloseTheTopRoute)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    const std::function<void()> ways[] = {
        [this] { QTest::keyClick(&app, Qt::Key_Escape); },
        [this] { QTest::keyClick(&app, Qt::Key_Left, Qt::AltModifier); },
        [this] { QTest::mouseClick(&app, Qt::BackButton, {}, QPoint(600, 400)); },
    };
    for (const auto &goBack : ways) {
        // A new cloud route for this way back, since the previous pass closed its own.
        QTest::mouseClick(home->sideMenu()->entry(SideMenu::kCloudEntry), Qt::LeftButton);
        ASSERT_EQ(app.navigator().names(), (QStringList{u"/home"_s, u"/home/cloud"_s}));
        goBack();
        EXPECT_EQ(app.navigator().names(), QStringList{u"/home"_s});
        goBack(); // the main page is the last route: it stays
        EXPECT_EQ(app.navigator().names(), QStringList{u"/home"_s});
    }

    // An open dialog takes the back action first.
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kPosterEntry), Qt::LeftButton);
    DialogUtil::showCommonNormalDialog(u"title"_s, u"content"_s);
    // One Escape closes one layer: first the dialog, with the poster route left open, then that
    // route.
    QTest::keyClick(&app, Qt::Key_Escape);
    EXPECT_EQ(app.dialogHost().openCount(), 0);
    EXPECT_EQ(app.navigator().names(), (QStringList{u"/home"_s, u"/home/posterPage"_s}));
    QTest::keyClick(&app, Qt::Key_Escape);
    EXPECT_EQ(app.navigator().names(), QStringList{u"/home"_s});
}

TEST_F(AppShellTest, SectionsAndPosterPagesAreBuilt)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->sideMenu()->entry(Home::kFileSection), Qt::LeftButton);
    // Pages are recognised by class name through the meta object, so their headers are not needed
    // here.
    EXPECT_TRUE(home->sections()->currentWidget()->inherits("FilePage"));
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kTaskEntry), Qt::LeftButton);
    EXPECT_TRUE(home->sections()->currentWidget()->inherits("TaskPage"));
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kSyncEntry), Qt::LeftButton);
    EXPECT_TRUE(home->sections()->currentWidget()->inherits("Sync"));
    constexpr int photoEntry = 3;
    QTest::mouseClick(home->sideMenu()->entry(photoEntry), Qt::LeftButton);
    EXPECT_TRUE(home->sections()->currentWidget()->inherits("Photo"));
    // This entry opens a route and not a section, so the page is looked for at the navigator and
    // popped before the test goes on.
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kCloudEntry), Qt::LeftButton);
    EXPECT_TRUE(app.navigator().current()->page()->inherits("CloudPage"));
    app.navigator().pop();
    // The poster wall is built: its route shows the poster wall's home page.
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kPosterEntry), Qt::LeftButton);
    EXPECT_TRUE(app.navigator().current()->page()->inherits("PosterPage"));
    EXPECT_NE(app.navigator().current()->page()->findChild<BackArrowButton *>(), nullptr);
    // The tips page is built too, with a way back.
    app.navigator().push(u"/home/posterPage/scrapeHelp"_s);
    QWidget *tips = app.navigator().current()->page();
    EXPECT_TRUE(tips->inherits("HelpPage"));
    EXPECT_NE(tips->findChild<BackArrowButton *>(), nullptr);
    app.navigator().pop();
    app.navigator().pop();
}

TEST_F(AppShellTest, MainRoutesShareTheTransferControllersAndTheTaskEntrySpinsWhileJobsRun)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    openHome();
    auto *transfers = Locator::instance().find<TaskSdk>();
    auto *fileOperations = Locator::instance().find<TaskFileOptSdk>();
    ASSERT_NE(transfers, nullptr);
    ASSERT_NE(fileOperations, nullptr);

    // push leaves the first main page open below, so two of them live at once. Equal addresses
    // show that the second one joined the existing controllers.
    app.navigator().push(u"/file?path=/Download"_s);
    auto *second = qobject_cast<Home *>(app.navigator().current()->page());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Locator::instance().find<TaskSdk>(), transfers);
    EXPECT_EQ(Locator::instance().find<TaskFileOptSdk>(), fileOperations);

    SideItem *taskEntry = second->sideMenu()->entry(SideMenu::kTaskEntry);
    EXPECT_FALSE(taskEntry->isBusy());
    // The entry's spinner follows the task table, so a row written straight through the dao is
    // enough to start it, and deleting the rows stops it.
    QCoro::waitFor(database().taskDao().createTask({TaskCreate({.action = JobAction::upload, .dst = u"/"_s,
                                                                .duplication = DuplicateOperation::none,
                                                                .isFile = true, .name = u"a.txt"_s, .size = 1,
                                                                .src = u"/tmp"_s})}));
    EXPECT_TRUE(processEventsUntil([&] { return taskEntry->isBusy(); }));
    // Gathers whatever the table holds, not just the new job, as another row could keep the entry
    // busy.
    QList<qint64> jobs;
    for (const JobDetail &task : QCoro::waitFor(database().taskDao().getTaskList({}, {})))
        jobs.append(task.id());
    QCoro::waitFor(database().taskDao().deleteJob(jobs));
    EXPECT_TRUE(processEventsUntil([&] { return !taskEntry->isBusy(); }));

    // Gone with the last main-page route.
    app.navigator().clearAndPush(u"/login"_s);
    // The routes are closed by now, but their pages may still be queued for deletion. The
    // controllers are looked for after that has run.
    flushDeletes();
    EXPECT_FALSE(Locator::instance().isRegistered<TaskSdk>());
    EXPECT_FALSE(Locator::instance().isRegistered<TaskFileOptSdk>());
}

// Squeezed by a crowded header, the chip shows its icon and arrow on a pill
// of their width, the label in its tooltip; with room, the whole chip.
TEST(DownloadChip, SqueezedItsPillHoldsOnlyTheIconAndTheArrow)
{
    StrategyModel strategy;
    QWidget header;
    auto *chip = new DownloadApplicationWidget(&header);
    header.resize(400, 60);
    header.show();
    const QColor pill(0xF0, 0xF1, 0xF5);
    const auto colourAt = [chip](int x) { return chip->grab().toImage().pixelColor(x, chip->height() / 2); };

    // The 40 pixels beyond the minimum are split evenly, so the pill starts at 20: x = 4 lies
    // outside it, and x = 26 is 6 pixels inside.
    const int squeezedBy = 40;
    chip->setGeometry(0, 0, chip->minimumSizeHint().width() + squeezedBy, chip->height());
    EXPECT_EQ(chip->toolTip(), nas_file_manager::i18n::t().mine().appDownload());
    EXPECT_NE(colourAt(4), pill);
    // Inside the pill, in its margin before the icon.
    EXPECT_EQ(colourAt(squeezedBy / 2 + 6), pill);

    // At its preferred width the chip shows its label again, so the tooltip empties, and the pill
    // now covers x = 8 near the left edge.
    chip->setGeometry(QRect(QPoint(0, 0), chip->sizeHint()));
    EXPECT_TRUE(chip->toolTip().isEmpty());
    EXPECT_EQ(colourAt(8), pill);
}

TEST_F(AppShellTest, DownloadChipOpensAndClosesItsPopup)
{
    auto *strategy = Locator::instance().put(std::make_unique<StrategyModel>());
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    auto *chip = home->sections()->currentWidget()->findChild<DownloadApplicationWidget *>();
    ASSERT_NE(chip, nullptr);
    DialogHost &host = app.dialogHost();

    chip->toggle();
    EXPECT_TRUE(chip->isOpen()());
    ASSERT_EQ(host.openCount(DownloadApplicationWidget::kTag), 1);
    EXPECT_EQ(host.content(DownloadApplicationWidget::kTag)->findChildren<QPushButton *>().size(), 2);
    chip->toggle();
    EXPECT_FALSE(chip->isOpen()());
    EXPECT_EQ(host.openCount(DownloadApplicationWidget::kTag), 0);

    // Changed while the popup is closed: the next opening builds its buttons by the switch and
    // leaves one out.
    strategy->isSniffDownEnable = false;
    chip->toggle();
    EXPECT_EQ(host.content(DownloadApplicationWidget::kTag)->findChildren<QPushButton *>().size(), 1);
    host.back(); // closed another way: the arrow turns back
    EXPECT_FALSE(chip->isOpen()());

    // Without a browser the phone app's download page is not lost: its address shows.
    QList<QUrl> asked;
    // Replaces the opener for the whole process with one that records the address and reports
    // failure. It is reset right after the click, before an assertion could leave the test with
    // the lambda still referring to the local list.
    setDesktopOpener([&asked](const QUrl &address) {
        asked.append(address);
        return false;
    });
    chip->toggle();
    host.content(DownloadApplicationWidget::kTag)->findChildren<QPushButton *>().front()->click();
    setDesktopOpener({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(host.openCount(DownloadApplicationWidget::kTag), 0);
    // Collects the texts of all labels not hidden within the window, so the check does not depend
    // on which widget shows the address.
    QStringList shown;
    for (const QLabel *label : app.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&app))
            shown << label->text();
    }
    EXPECT_TRUE(shown.join(u'\n').contains(asked.front().toString())) << shown.join(u'\n').toStdString();
    while (host.openCount() > 0)
        host.dismiss();
    // The main page reads the switches to its end.
    app.navigator().clearAndPush(u"/login"_s);
    // Carries out the queued deletion of the page, so the model is removed when its reader is
    // gone.
    flushDeletes();
    Locator::instance().remove<StrategyModel>();
}

TEST_F(AppShellTest, TheVideoPlayersCloudRebindingOpensTheCloudStorageDialog)
{
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    openHome();
    DialogHost &host = app.dialogHost();

    openCloudRebind();

    EXPECT_EQ(host.openCount(PosterAddStorageCloud::kTag), 1);
    EXPECT_NE(Locator::instance().find<PosterMobileCloudSdk>(), nullptr) << "the dialog registers its controller";
    host.dismiss(PosterAddStorageCloud::kTag);
    // The dialog's widgets go first, then the controller it registered, which the test takes out
    // of the locator by hand.
    flushDeletes();
    Locator::instance().remove<PosterMobileCloudSdk>();
}

// Each widget of a page with the colours it draws with, in the order of the tree.
QStringList widgetColours(QWidget *page)
{
    // One line per widget: class name, object name, then seven colours with alpha, parted by
    // single blanks. Two lists are equal only if both trees hold the same widgets in the same
    // order.
    QStringList colours;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        // A style may set a widget's palette when it is polished, which for one not yet shown may
        // still be to come.
        widget->ensurePolished();
        QString line = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                               QPalette::Button, QPalette::ButtonText, QPalette::PlaceholderText})
            line += u' ' + widget->palette().color(role).name(QColor::HexArgb);
        colours.append(line);
    }
    return colours;
}

TEST_F(AppShellTest, SignInAndMainPageLookTheSameWhenTheSystemIsDark)
{
    // The mode is set before the theme asks the system for it, and the theme is applied before the
    // page is built, so the page comes up entirely in that mode.
    const auto coloursIn = [this](bool dark, const QString &route) {
        systemInMode(dark);
        AppTheme::apply(*qApp, AppTheme::systemPrefersDark());
        app.navigator().clearAndPush(route);
        drainEvents();
        return widgetColours(app.navigator().current()->page());
    };
    EXPECT_EQ(coloursIn(true, u"/login"_s), coloursIn(false, u"/login"_s));
    signIn(storedUser(kTerabyte, kTerabyte / 2, 1024));
    // The file section may still be loading its folder in one mode and show the
    // failure in the other: widgets of both trees are compared.
    const auto byWidget = [](const QStringList &lines) {
        std::map<QString, QSet<QString>> colours;
        for (const QString &line : lines) {
            // The first two parts are class and object name, the rest the colours. An unnamed
            // widget leaves an empty second part, so its colours still start at index 2. Widgets
            // of equal class and name share a key, and the set ignores how many there are.
            const QStringList parts = line.split(u' ');
            colours[parts.mid(0, 2).join(u' ')].insert(parts.mid(2).join(u' '));
        }
        return colours;
    };
    const auto dark = byWidget(coloursIn(true, u"/home"_s));
    const auto light = byWidget(coloursIn(false, u"/home"_s));
    int compared = 0;
    for (const auto &[widget, colours] : dark) {
        if (const auto other = light.find(widget); other != light.end()) {
            EXPECT_EQ(colours, other->second) << widget.toStdString();
            ++compared;
        }
    }
    // Widgets found in one tree alone are skipped, so without this floor two trees with nothing in
    // common would pass.
    EXPECT_GT(compared, 20);
}

// The pages have the same path, so the inequality shows that they differ elsewhere in the address.
// Lower-case zh must not select the Chinese page, which makes the comparison sensitive to case.
TEST(AppDownloadPage, OnlyTheExactCountryZhSelectsTheChinesePage)
{
    const QUrl chinese = DownloadApplicationWidget::appDownloadPage(u"ZH"_s);
    EXPECT_EQ(chinese.path(), u"/download.html"_s);
    for (const QString &country : {u"zh"_s, QString(), u"EN"_s}) {
        const QUrl page = DownloadApplicationWidget::appDownloadPage(country);
        EXPECT_NE(page, chinese);
        EXPECT_EQ(page.path(), u"/download.html"_s);
    }
}

} // namespace

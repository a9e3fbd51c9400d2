// The cloud pages along the main road, offscreen against the fake device:
// the terms on the first visit and their title in each language, the
// browser login whose callback binds the drive and reloads the folder, and
// the unbinding from the account panel.
#include "close_while_loading.h"
#include "cloud_test_support.h"
#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/image/avatar_image.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/cloud/help_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_page.h"
#include "nas_pc/pages/cloud/task/baidu_task_page.h"
#include "nas_pc/pages/cloud/task/cloud_task_actions.h"
#include "nas_pc/pages/cloud/task/cloud_task_model.h"
#include "nas_pc/pages/cloud/task/cloud_task_route.h"
#include "nas_pc/pages/cloud/widget/cloud_body_widget.h"
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb.h"
#include "nas_pc/pages/cloud/widget/cloud_entry_model.h"
#include "nas_pc/pages/cloud/widget/cloud_grid_tile_delegate.h"
#include "nas_pc/pages/cloud/widget/cloud_thumbnail.h"
#include "nas_pc/pages/cloud/widget/dialog_baidu_login_widget.h"
#include "nas_pc/pages/cloud/widget/dialog_cloud_help_widget.h"
#include "nas_pc/pages/cloud/widget/not_bound_account_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <tuple>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The shown folder's body: the one of an earlier folder or mode may still wait
// for its deletion.
CloudBodyWidget *shownBody(const QWidget *page)
{
    CloudBodyWidget *body = nullptr;
    for (CloudBodyWidget *candidate : page->findChildren<CloudBodyWidget *>()) {
        if (candidate->isVisible())
            body = candidate;
    }
    return body;
}

// The body's view of the mode, once the body has switched to it.
QAbstractItemView *shownView(const CloudBodyWidget *body, bool tableMode)
{
    QAbstractItemView *view = nullptr;
    processEventsUntil([&] {
        for (QAbstractItemView *candidate : body->findChildren<QAbstractItemView *>()) {
            if (candidate->isVisible() && bool(qobject_cast<QTableView *>(candidate)) == tableMode)
                view = candidate;
        }
        return view != nullptr;
    });
    return view;
}

class CloudPagesTest : public ::testing::Test
{
protected:
    ~CloudPagesTest() override
    {
        Locator::instance().remove<ProtocolHandler>();
        Locator::instance().remove<BaiduSdk>();
        Locator::instance().remove<HelpSdk>();
    }

    template<class Page>
    Page *show(Page *page)
    {
        auto *layout = new QVBoxLayout(&env.window());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        env.window().show();
        return page;
    }

    // The window's navigator over "/cloud" with the Baidu drive and its task
    // page, opened at `location`; Esc pops its routes, as in the application.
    Navigator *showDriveRoutes(RouteTable &table, const QString &location)
    {
        table.add(RouteEntry{u"/cloud"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
                             {RouteEntry{u"/baiduCloud"_s, [](const RouteSettings &) { return new BaiduCloudPage; }, {},
                                         {}, {cloudTaskRoute()}}}});
        auto *navigator = show(new Navigator(table, Locator::instance()));
        DialogHost::of(&env.window())->setPageBack([navigator] { navigator->pop(); });
        navigator->openInitial(location);
        env.window().activateWindow();
        return navigator;
    }

    CloudEnvironment env;
};

TEST_F(CloudPagesTest, TheFirstVisitShowsTheTermsTickedAndStoresTheAgreement)
{
    env.run(SpUtil::getInstance());
    for (const char *key : {"isBaiduCheck", "isBaiduFirst", "isMobileCheck", "isMobileFirst"})
        env.run(SpUtil::putBool(QString::fromLatin1(key), false));
    CloudPage *page = show(new CloudPage);
    page->openBaidu();
    env.advance(1s);
    auto *dialog = qobject_cast<DialogCloudHelpWidget *>(DialogHost::instance()->content(DialogCloudHelpWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(CloudPlatform::isBaiduPlatform());
    EXPECT_TRUE(dialog->agreement()->isChecked());
    EXPECT_TRUE(SpUtil::getBool(u"isBaiduCheck"_s));
    EXPECT_TRUE(SpUtil::getBool(u"isBaiduFirst"_s));

    // Unticked, "Open" only asks for the agreement.
    dialog->agreement()->setChecked(false);
    env.advance(1s);
    dialog->findChild<QAbstractButton *>(u"cloudHelpOpen"_s)->click();
    env.advance(500ms);
    EXPECT_EQ(env.takeToasts(), QStringList{u"Agree to the user terms"_s});
    EXPECT_EQ(DialogHost::instance()->openCount(DialogCloudHelpWidget::kTag), 1);
    EXPECT_FALSE(SpUtil::getBool(u"isBaiduCheck"_s));
}

// Return in the terms answers "Open", with the focus on the agreement box
// the user just clicked: unticked, it asks for the agreement; ticked, it opens.
TEST_F(CloudPagesTest, ReturnInTheTermsActsAsOpen)
{
    env.run(SpUtil::getInstance());
    for (const char *key : {"isBaiduCheck", "isBaiduFirst", "isMobileCheck", "isMobileFirst"})
        env.run(SpUtil::putBool(QString::fromLatin1(key), false));
    CloudPage *page = show(new CloudPage);
    env.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&env.window()));
    page->openBaidu();
    env.advance(1s);
    auto *dialog = qobject_cast<DialogCloudHelpWidget *>(DialogHost::instance()->content(DialogCloudHelpWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->agreement()->isChecked());

    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        QCheckBox *box = dialog->agreement();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_EQ(box->isChecked(), ticked);
        env.advance(1s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        env.advance(500ms);
        if (ticked) {
            EXPECT_EQ(DialogHost::instance()->openCount(DialogCloudHelpWidget::kTag), 0);
        } else {
            EXPECT_EQ(env.takeToasts(), QStringList{u"Agree to the user terms"_s});
            EXPECT_EQ(DialogHost::instance()->openCount(DialogCloudHelpWidget::kTag), 1);
        }
    }
}

TEST_F(CloudPagesTest, TheTermsTitleAndOpenButtonReadAsEachLanguageWritesThem)
{
    struct Case
    {
        EnumCloudPlatform platform;
        const char *language;
        QString title;
        QString open;
    };
    const EnumCloudPlatform selected = CloudPlatform::platform;
    HelpSdk help;
    for (const Case &c : {Case{EnumCloudPlatform::baiduCloud, "en", u"Baidu Cloud features"_s, u"Open Baidu Cloud"_s},
                          Case{EnumCloudPlatform::baiduCloud, "zh_CN", u"百度网盘功能说明"_s, u"开通百度网盘"_s},
                          Case{EnumCloudPlatform::mobile139, "en", u"Mobile cloud features"_s, u"Open Mobile cloud"_s},
                          Case{EnumCloudPlatform::mobile139, "zh_CN", u"移动云盘功能说明"_s, u"开通移动云盘"_s}}) {
        SCOPED_TRACE(c.language);
        CloudPlatform::platform = c.platform;
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(
            QString::fromLatin1(c.language));
        DialogCloudHelpWidget dialog(&help, [] {});
        EXPECT_EQ(dialog.findChild<QLabel *>(u"cloudHelpTitle"_s)->text(), c.title);
        EXPECT_EQ(dialog.findChild<QAbstractButton *>(u"cloudHelpOpen"_s)->text(), c.open);
    }
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    CloudPlatform::platform = selected;
}

// The introduction reads with double line height; the numbered notes are justified.
TEST_F(CloudPagesTest, TheTermsIntroductionHasDoubleLinesAndTheNotesAreJustified)
{
    const EnumCloudPlatform selected = CloudPlatform::platform;
    HelpSdk help;
    const auto &texts = nas_file_manager::i18n::t().cloud();
    for (const auto &[platform, introText, notesText] :
         {std::tuple{EnumCloudPlatform::baiduCloud, texts.baiduTitle(), texts.baiduContent()},
          std::tuple{EnumCloudPlatform::mobile139, texts.mobileTitle(), texts.mobileContent()}}) {
        SCOPED_TRACE(introText.left(20).toStdString());
        CloudPlatform::platform = platform;
        DialogCloudHelpWidget dialog(&help, [] {});
        dialog.QWidget::show();
        auto *intro = dialog.findChild<QLabel *>(u"cloudHelpIntro"_s);
        auto *content = dialog.findChild<QLabel *>(u"cloudHelpContent"_s);
        ASSERT_TRUE(intro && content);

        QLabel plain;
        plain.setFont(intro->font());
        plain.setWordWrap(true);
        plain.setTextFormat(Qt::PlainText);
        plain.setText(introText);
        const int width = intro->width();
        EXPECT_GE(intro->heightForWidth(width), plain.heightForWidth(width) * 17 / 10);

        QTextDocument notes;
        notes.setHtml(content->text());
        EXPECT_EQ(notes.toPlainText().replace(QChar::LineSeparator, u'\n'), notesText);
        for (QTextBlock block = notes.begin(); block.isValid(); block = block.next())
            EXPECT_TRUE(block.blockFormat().alignment() & Qt::AlignJustify) << block.text().toStdString();
    }
    CloudPlatform::platform = selected;
}

// The task page is a route over the drive: every way back returns to the drive.
TEST_F(CloudPagesTest, EscOnTheTaskPageGoesBackToTheDrive)
{
    CloudEnvironment::bind("Baidu");
    RouteTable table;
    Navigator *navigator = showDriveRoutes(table, u"/cloud/baiduCloud"_s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&env.window()));
    env.advance(2s);
    QWidget *drive = navigator->current()->page();
    auto *tasks = drive->findChild<QAbstractButton *>(u"cloudTasksButton"_s);
    ASSERT_NE(tasks, nullptr);
    QTest::mouseClick(tasks, Qt::LeftButton);
    ASSERT_NE(qobject_cast<BaiduTaskPage *>(navigator->current()->page()), nullptr);

    QTest::keyClick(&env.window(), Qt::Key_Escape);
    EXPECT_EQ(navigator->current()->name(), u"/cloud/baiduCloud"_s);
    EXPECT_EQ(navigator->current()->page(), drive);
    env.advance(1s);
    // Its routes go before the controllers they use.
    delete navigator;
}

// Each cloud page's back arrow, pressed with the mouse, closes its own route
// only: the page under it shows and the pages below stay.
TEST_F(CloudPagesTest, EachCloudPagesBackArrowGoesBackOnePage)
{
    struct Case
    {
        const char *name;
        QString location;
        QStringList pushed; // over the location's routes
        bool tasks;         // the drive's task page is opened over it
        QString left;
    };
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::bind("Mobile139");
    RouteTable table;
    table.add(RouteEntry{
        u"/home"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
        {RouteEntry{u"/cloud"_s, [](const RouteSettings &) { return new CloudPage; }, {}, {},
                    {RouteEntry{u"/baiduCloud"_s, [](const RouteSettings &) { return new BaiduCloudPage; }, {}, {},
                                {cloudTaskRoute()}},
                     RouteEntry{u"/mobileCloud"_s, [](const RouteSettings &) { return new MobileCloudPage; }, {}, {},
                                {cloudTaskRoute()}}}}}});
    auto *layout = new QVBoxLayout(&env.window());
    env.window().show();
    for (const Case &c :
         {Case{"start page over a second main page", u"/home"_s, {u"/home"_s, u"/home/cloud"_s}, false,
               u"/home /home"_s},
          Case{"Baidu drive", u"/home/cloud/baiduCloud"_s, {}, false, u"/home /home/cloud"_s},
          Case{"Mobile drive", u"/home/cloud/mobileCloud"_s, {}, false, u"/home /home/cloud"_s},
          Case{"task page", u"/home/cloud/baiduCloud"_s, {}, true, u"/home /home/cloud /home/cloud/baiduCloud"_s}}) {
        SCOPED_TRACE(c.name);
        auto *navigator = new Navigator(table, Locator::instance());
        layout->addWidget(navigator);
        // The cloud pages live on the window's navigator.
        navigator->makeRoot();
        navigator->openInitial(c.location);
        for (const QString &route : c.pushed)
            navigator->push(route);
        env.advance(2s);
        if (c.tasks) {
            QTest::mouseClick(navigator->current()->page()->findChild<QAbstractButton *>(u"cloudTasksButton"_s),
                              Qt::LeftButton);
            ASSERT_NE(qobject_cast<BaiduTaskPage *>(navigator->current()->page()), nullptr);
        }
        auto *arrow = navigator->current()->page()->findChild<BackArrowButton *>();
        ASSERT_NE(arrow, nullptr);
        QTest::mouseClick(arrow, Qt::LeftButton);
        env.advance(1s);
        EXPECT_EQ(navigator->names().join(u' ').toStdString(), c.left.toStdString());
        // Its routes go before the controllers they use.
        delete navigator;
    }
}

// The folder button of a downloading task puts the file page in the task
// page's place. Back from it on the drive, the task page opened again follows
// the task to its end instead of showing where it stood.
TEST_F(CloudPagesTest, TheFolderButtonReplacesTheTaskPageAndTheTasksAreFollowedAfterward)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 1);
    RouteTable table;
    table.add(RouteEntry{u"/cloud"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
                         {RouteEntry{u"/baiduCloud"_s, [](const RouteSettings &) { return new BaiduCloudPage; }, {}, {},
                                     {cloudTaskRoute()}}}});
    table.add(RouteEntry{u"/file"_s, [](const RouteSettings &) { return new QWidget; }});
    auto *navigator = show(new Navigator(table, Locator::instance()));
    navigator->makeRoot();
    navigator->openInitial(u"/cloud/baiduCloud"_s);
    env.advance(2s);
    const auto openTasks = [navigator] {
        QTest::mouseClick(navigator->current()->page()->findChild<QAbstractButton *>(u"cloudTasksButton"_s),
                          Qt::LeftButton);
        return qobject_cast<BaiduTaskPage *>(navigator->current()->page());
    };
    BaiduTaskPage *tasks = openTasks();
    ASSERT_NE(tasks, nullptr);
    env.advance(5s);
    QAbstractItemModel *rows = tasks->table()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    const int progress = rows->index(0, CloudTaskModel::statusColumn).data(CloudTaskModel::progressRole).toInt();
    EXPECT_GT(progress, 0);
    EXPECT_LT(progress, 100);

    QWidget *cell = tasks->table()->indexWidget(rows->index(0, CloudTaskModel::operationColumn));
    ASSERT_NE(cell, nullptr);
    QAbstractButton *folder = nullptr;
    for (auto *button : cell->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == nas_file_manager::i18n::t().onlineDownload().skipDownloadDir())
            folder = button;
    }
    ASSERT_NE(folder, nullptr);
    QTest::mouseClick(folder, Qt::LeftButton);
    env.advance(1s);
    EXPECT_EQ(navigator->names().join(u' ').toStdString(), "/cloud /cloud/baiduCloud /file");
    EXPECT_EQ(navigator->current()->settings().parameters.value(u"path"_s).toStdString(), "/下载");

    navigator->pop();
    env.advance(1s);
    ASSERT_EQ(navigator->current()->name().toStdString(), "/cloud/baiduCloud");
    tasks = openTasks();
    ASSERT_NE(tasks, nullptr);
    // The task ends within 20 s of its start; the "Downloading" tab then lists nothing.
    env.advance(20s);
    EXPECT_EQ(tasks->table()->model()->rowCount(), 0);
    EXPECT_TRUE(tasks->emptyText()->isVisibleTo(tasks));
    delete navigator;
}

TEST_F(CloudPagesTest, TheStartCardOffersTheLoginOnlyWhileNoAccountIsBound)
{
    env.window().show();
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        if (bound)
            CloudEnvironment::bind("Baidu");
        CloudEnvironment::clearLog();
        CloudPage page(&env.window());
        page.show();
        // The device's answer decides the button's text.
        ASSERT_TRUE(processEventsUntil([] { return CloudEnvironment::requestsTo("pan/getUserInfo") == 1; }));
        drainEvents();
        const QString expected =
            bound ? nas_file_manager::i18n::t().file().open() : nas_file_manager::i18n::t().cloud().loginBaiduCloud();
        EXPECT_TRUE(processEventsUntil([&] { return page.baiduButton()->text() == expected; }));
    }
}

TEST_F(CloudPagesTest, WithNoBrowserTheLoginDialogSaysSoAndShowsTheAddress)
{
    struct NoBrowser
    {
        NoBrowser() { setDesktopOpener([](const QUrl &) { return false; }); }
        ~NoBrowser() { setDesktopOpener({}); }
    } noBrowser;
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    DialogBaiduLoginWidget::show(page->sdk());
    auto *dialog = qobject_cast<DialogBaiduLoginWidget *>(DialogHost::instance()->content(DialogBaiduLoginWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->noBrowserNotice()->isVisibleTo(dialog));
    dialog->findChild<MyButton *>()->click();
    ASSERT_TRUE(processEventsUntil([dialog] { return dialog->noBrowserNotice()->isVisibleTo(dialog); }));
    EXPECT_TRUE(dialog->noBrowserNotice()->text().contains(u"/panlogin/baidu"_s));
    EXPECT_TRUE(dialog->noBrowserNotice()->text().startsWith(u"No browser could be opened"_s));
}

// Not bound: the row of the drive's icon, the exchange arrows and the
// application's icon stands 162 pixels below the top of the view, whatever
// its height, and the login button 43 pixels below that row.
TEST_F(CloudPagesTest, TheNotBoundViewStandsAFixedGapBelowTheTop)
{
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    // Once the device has said that no account is bound.
    NotBoundAccountWidget *view = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        view = page->findChild<NotBoundAccountWidget *>();
        return view && view->isVisible();
    }));
    for (const int height : {1000, 720}) {
        env.window().resize(1600, height);
        drainEvents();
        const QList<LoadAssetImage *> icons = view->findChildren<LoadAssetImage *>();
        ASSERT_EQ(icons.size(), 3);
        int top = view->height();
        int bottom = 0;
        for (const LoadAssetImage *icon : icons) {
            top = std::min(top, icon->geometry().top());
            bottom = std::max(bottom, icon->geometry().bottom() + 1);
        }
        EXPECT_EQ(top, 162) << height;
        EXPECT_EQ(view->findChild<MyButton *>(u"cloudLoginButton"_s)->geometry().top(), bottom + 43) << height;
    }
}

// The desktop's opener (xdg-open) starts whatever the desktop names; with no
// browser it still starts, and says so only by its exit code: the address
// shows whenever the opener fails, and only then. An opener that is found
// but cannot be started fails the same way.
TEST_F(CloudPagesTest, TheLoginAddressShowsWhenTheDesktopsOpenerEndsInFailure)
{
    struct Case
    {
        const char *name;
        const char *interpreter;
        int exitCode;
        bool executable;
        bool addressShown;
    };
    const Case cases[] = {
        {"a browser opened it", "/bin/sh", 0, true, false},
        {"no browser", "/bin/sh", 3, true, true},
        {"not executable", "/bin/sh", 0, false, true},
        {"a bad interpreter line", "/nonexistent/sh", 0, true, true},
    };
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    for (const Case &tried : cases) {
        SCOPED_TRACE(tried.name);
        QTemporaryDir folder;
        const QString opened = folder.filePath(u"opened"_s);
        const QString program = folder.filePath(u"xdg-open"_s);
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!%1\nprintf '%s' \"$1\" > '%2'\nexit %3\n")
                         .arg(QString::fromLatin1(tried.interpreter), opened)
                         .arg(tried.exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner
                              | (tried.executable ? QFile::ExeOwner : QFile::Permissions()));
        setDesktopOpenerProgram(program);
        const auto restore = qScopeGuard([] { setDesktopOpenerProgram({}); });

        DialogBaiduLoginWidget::show(page->sdk());
        auto *dialog =
            qobject_cast<DialogBaiduLoginWidget *>(DialogHost::instance()->content(DialogBaiduLoginWidget::kTag));
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<MyButton *>()->click();
        // The opener has run to its end once no process of it is left; one
        // that could not start has said so when the address shows.
        ASSERT_TRUE(processEventsUntil([&] {
            const bool ended = QFile::exists(opened) && qApp->findChildren<QProcess *>().isEmpty();
            return ended || dialog->noBrowserNotice()->isVisibleTo(dialog);
        }));
        drainEvents();
        EXPECT_EQ(dialog->noBrowserNotice()->isVisibleTo(dialog), tried.addressShown);
        if (tried.addressShown) {
            EXPECT_TRUE(dialog->noBrowserNotice()->text().contains(u"/panlogin/baidu"_s));
        }
        if (tried.executable && QFile::exists(QString::fromLatin1(tried.interpreter))) {
            QFile handed(opened);
            ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
            EXPECT_TRUE(handed.readAll().contains("/panlogin/baidu"));
        }
        DialogHost::instance()->dismiss(DialogBaiduLoginWidget::kTag);
    }
}

TEST_F(CloudPagesTest, ABrowserLoginCallbackBindsTheDriveAndTheFolderReloads)
{
    const QString instance = u"cloud-pages-test-"_s + QUuid::createUuid().toString(QUuid::Id128);
    auto *running = Locator::instance().put(std::make_unique<ProtocolHandler>(u"quelbar"_s, instance));
    running->listen({u"client"_s});

    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    auto *body = page->findChild<CloudBodyWidget *>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(page->sdk()->isBound.value());
    EXPECT_TRUE(body->state()->dataList.isEmpty());

    // The login was started by this client; its callback arrives from a later launch.
    CloudLoginGuard::instance().noteStarted(u"Baidu"_s);
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::clearLog();
    ProtocolHandler later(u"quelbar"_s, instance);
    ASSERT_TRUE(later.forwardToRunningInstance({u"client"_s, u"quelbar://baidu#access_token=t0k"_s}));
    processEventsUntil([page] { return page->sdk()->isBound.value(); });
    processEventsUntil([body] { return !body->state()->dataList.isEmpty() && !body->isLoading.value(); });
    env.advance(1s);
    EXPECT_EQ(CloudEnvironment::bodyOf("pan/panInit"), QByteArray(R"({"panType":"Baidu","access_token":"t0k"})"));
    EXPECT_GE(CloudEnvironment::requestsTo("pan/getDirList"), 1);
    EXPECT_EQ(body->state()->dataList.size(), 4);
    EXPECT_TRUE(page->findChild<CloudBreadcrumb *>()->isVisible());
}

TEST_F(CloudPagesTest, OpeningFoldersOfTheSameNameKeepsBothInTheBreadcrumb)
{
    CloudEnvironment::bind("Baidu");
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    page->push(u"/Films"_s);
    env.advance(1s);
    page->push(u"/Films/Films"_s);
    env.advance(1s);
    const QString path = page->findChild<CloudBreadcrumb *>()->pathText()->text();
    EXPECT_EQ(path.count(u"crumb:"_s), 2);
    page->popUntil(u"/Films"_s);
    EXPECT_EQ(page->routeNames(), (QStringList{u"/"_s, u"/Films"_s}));
}

// The breadcrumb's switch wears the file page's grid and list icons, and a
// click on it flips the drive's listings between table and grid.
TEST_F(CloudPagesTest, TheBreadcrumbsSwitchShowsTheFilePagesIconsAndFlipsTheMode)
{
    CloudEnvironment::bind("Baidu");
    auto *page = show(new BaiduCloudPage);
    auto *breadcrumb = page->findChild<CloudBreadcrumb *>();
    ASSERT_NE(breadcrumb, nullptr);
    processEventsUntil([breadcrumb] { return breadcrumb->isVisible(); });
    ASSERT_TRUE(breadcrumb->isVisible());
    auto *toggle = breadcrumb->findChild<QToolButton *>();
    ASSERT_NE(toggle, nullptr);
    const auto looksLike = [toggle](const QString &asset) {
        return toggle->icon().pixmap(16, 16).toImage() == assetIcon(asset).pixmap(16, 16).toImage();
    };
    EXPECT_TRUE(looksLike(u"file/icon_grid"_s));
    const QPoint centre = toggle->mapTo(&env.window(), toggle->rect().center());
    QWidget *under = env.window().childAt(centre);
    ASSERT_EQ(under, toggle);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&env.window(), centre));
    EXPECT_FALSE(page->sdk()->isTableMode.value());
    EXPECT_TRUE(looksLike(u"file/icon_list"_s));
}

// Where a click on a listed entry lands decides what it does: its box (the
// tick of a grid tile) only ticks it, and elsewhere on the row or tile a file
// is ticked and a folder opened.
TEST_F(CloudPagesTest, AClickOnAnEntrysBoxTicksItAndTheRestOfTheRowTicksAFileOrOpensAFolder)
{
    struct Step
    {
        const char *name;
        bool onBox;
        int ticked; // entries ticked after the click
        const char *route;
    };
    const Step steps[] = {
        {"Reading list.pdf", true, 1, "/"},
        {"Reading list.pdf", false, 0, "/"},
        {"Photos", true, 1, "/"},
        {"Photos", false, 1, "/Photos"},
    };
    // Where the box of the entry at `index` lies, and a point beside it.
    const auto tableBox = [](QTableView *table, const QModelIndex &index) {
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.rect = table->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
                          | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = table->iconSize();
        const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
        return std::pair{box.center(), QPoint(option.rect.center().x(), box.center().y())};
    };
    const auto gridTick = [](QListView *grid, const QModelIndex &index) {
        const QRect cell = grid->visualRect(index);
        EXPECT_EQ(cell.size(), QSize(CloudGridTileDelegate::kTileWidth + CloudGridTileDelegate::kSpacing,
                                     CloudGridTileDelegate::kTileHeight + CloudGridTileDelegate::kSpacing));
        return std::pair{CloudGridTileDelegate::tickRect(cell).center(), cell.center()};
    };
    CloudEnvironment::bind("Baidu");
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    for (const bool tableMode : {true, false}) {
        SCOPED_TRACE(tableMode ? "table" : "grid");
        page->popUntil(u"/"_s);
        page->sdk()->isTableMode.set(tableMode);
        env.advance(500ms);
        CloudBodyWidget *body = shownBody(page);
        ASSERT_NE(body, nullptr);
        body->state()->selection.set({});
        auto *table = body->findChild<QTableView *>();
        auto *grid = body->findChild<QListView *>();
        // The first listing can take longer than the two seconds on a busy machine.
        for (int wait = 0; wait < 20 && body->state()->dataList.isEmpty(); ++wait)
            env.advance(500ms);
        QAbstractItemView *view = shownView(body, tableMode);
        ASSERT_NE(view, nullptr);
        auto *model = view->model();
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(step.name) + (step.onBox ? " on its box" : " beside its box"));
            int row = 0;
            while (row < model->rowCount() && model->index(row, 0).data().toString() != QLatin1String(step.name))
                ++row;
            ASSERT_LT(row, model->rowCount());
            const QModelIndex index = model->index(row, 0);
            const auto [box, beside] = tableMode ? tableBox(table, index) : gridTick(grid, index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, step.onBox ? box : beside);
            env.advance(1s);
            EXPECT_EQ(body->state()->selection.value().size(), step.ticked);
            EXPECT_EQ(page->routeNames().constLast(), QLatin1String(step.route));
        }
    }
}

TEST_F(CloudPagesTest, TheAccountPanelUnbindsOnlyAfterTheConfirmation)
{
    env.run(SpUtil::getInstance());
    env.run(SpUtil::putBool(u"isBaiduCheck"_s, true));
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 1);
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    // The drive's state comes over the network: on a busy machine after the 2 s.
    ASSERT_TRUE(processEventsUntil([page] { return page->sdk()->isBound.value(); }));
    auto *unbind = page->findChild<QAbstractButton *>(u"cloudUnbind"_s);
    ASSERT_NE(unbind, nullptr);
    DialogHost *host = DialogHost::instance();

    unbind->click();
    env.advance(500ms);
    host->dismiss(u"normalDialog"_s, QVariant(false));
    env.advance(1s);
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/panLogout"), 0);
    EXPECT_TRUE(SpUtil::getBool(u"isBaiduCheck"_s));

    unbind->click();
    env.advance(500ms);
    host->dismiss(u"normalDialog"_s, QVariant(true));
    processEventsUntil([page] { return !page->sdk()->isBound.value(); });
    env.advance(1s);
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/panLogout"), 1);
    EXPECT_TRUE(CloudEnvironment::content().cloudTasks.isEmpty());
    EXPECT_FALSE(page->findChild<CloudBreadcrumb *>()->isVisible());
    EXPECT_FALSE(SpUtil::getBool(u"isBaiduCheck"_s));
    EXPECT_FALSE(host->isLoading());
}

// The account panel shows the picture the drive gives for the account, from
// its address, in place of the default one.
TEST_F(CloudPagesTest, TheAccountPanelShowsTheDrivesPictureOfTheAccount)
{
    CloudEnvironment::bind("Baidu");
    // A picture the drive serves: the small copy of a listed photo.
    auto state = std::make_shared<BaiduState>(u"Baidu"_s, u"/Photos"_s);
    env.run(state->reload(0));
    ASSERT_FALSE(state->dataList.isEmpty());
    const SdkPanListData photo = state->dataList.at(0);
    ASSERT_FALSE(photo.getString("thumbnail").isEmpty());
    CloudEnvironment::content().cloudAccounts[u"Baidu"_s]["avatar_url"] = photo.getString("thumbnail").toStdString();
    ImageCache::instance().remove(u"cloud/Baidu/avatar/baidu-user"_s);

    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    ASSERT_TRUE(processEventsUntil([page] { return page->sdk()->isBound.value(); }));
    auto *avatar = page->findChild<AvatarImage *>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->size(), QSize(52, 52));
    const QRgb drawn = QColor::fromHsv(int(photo.getString("fs_id").toLongLong() % 360), 160, 200).rgb();
    ASSERT_TRUE(processEventsUntil([avatar] { return !avatar->picture().isNull(); }));
    const QImage &picture = avatar->picture();
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), drawn);
}

// With no picture of the account, the default picture sits in a light grey
// circle on the avatar backdrop, which shows around it.
TEST_F(CloudPagesTest, TheAccountPanelShowsTheAvatarBackdropAroundTheDefaultPicture)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::content().cloudAccounts[u"Baidu"_s]["avatar_url"] = "";
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    ASSERT_TRUE(processEventsUntil([page] { return page->sdk()->isBound.value(); }));
    auto *avatar = page->findChild<AvatarImage *>();
    ASSERT_NE(avatar, nullptr);
    ASSERT_TRUE(avatar->picture().isNull());

    const QString backdropAsset = u"cloud/icon_avatar_bg"_s;
    ASSERT_FALSE(assetIcon(backdropAsset).isNull());
    QImage backdrop(avatar->size(), QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Qt::white);
    {
        QPainter painter(&backdrop);
        drawAsset(painter, backdrop.rect(), backdropAsset);
    }
    const QImage shown = avatar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Between the 42-px circle and the edge: the backdrop.
    for (const QPoint ring : {QPoint(26, 2), QPoint(2, 26), QPoint(49, 26)})
        EXPECT_EQ(QColor(shown.pixel(ring)), QColor(backdrop.pixel(ring))) << ring.x() << "," << ring.y();
    // The middle: the default picture, not the backdrop.
    EXPECT_NE(QColor(shown.pixel(26, 26)), QColor(backdrop.pixel(26, 26)));
}

// The folder table's titles stand over their columns: the time centred over
// the 200-px time column, the size at the right edge of the 100-px size column.
TEST_F(CloudPagesTest, TheFolderTablesTitlesStandOverTheirColumns)
{
    CloudEnvironment::bind("Baidu");
    env.window().resize(1080, 720);
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    ASSERT_TRUE(processEventsUntil([page] { return page->sdk()->isBound.value(); }));
    CloudBodyWidget *body = shownBody(page);
    ASSERT_NE(body, nullptr);
    auto *table = qobject_cast<QTableView *>(shownView(body, true));
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->model()->rowCount(), 0);
    ASSERT_FALSE(table->verticalScrollBar()->isVisible());
    const auto title = [body](const QString &text) -> QLabel * {
        for (QLabel *label : body->findChildren<QLabel *>()) {
            if (label->text() == text && label->isVisible())
                return label;
        }
        return nullptr;
    };
    const auto onScreen = [](const QWidget *widget, const QRect &rect) {
        return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
    };
    QLabel *timeTitle = title(nas_file_manager::i18n::t().file().lastModifiedTime());
    QLabel *sizeTitle = title(nas_file_manager::i18n::t().file().sortSize());
    ASSERT_NE(timeTitle, nullptr);
    ASSERT_NE(sizeTitle, nullptr);
    const QRect timeColumn = onScreen(table->viewport(), table->visualRect(table->model()->index(0, CloudEntryModel::timeColumn)));
    const QRect sizeColumn = onScreen(table->viewport(), table->visualRect(table->model()->index(0, CloudEntryModel::sizeColumn)));
    EXPECT_EQ(timeColumn.width(), 200);
    EXPECT_EQ(sizeColumn.width(), 100);
    EXPECT_EQ(onScreen(timeTitle, timeTitle->rect()).center().x(), timeColumn.center().x());
    EXPECT_EQ(onScreen(sizeTitle, sizeTitle->rect()).right(), sizeColumn.right());
}

TEST_F(CloudPagesTest, NothingIsRequestedTwoMinutesAfterThePageCloses)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 1);
    auto *page = show(new BaiduCloudPage);
    // On a loaded machine the sign-in may take a few steps of the clock
    // before the drive is read: the task poll is awaited, not a fixed span.
    for (int step = 0; step < 60 && CloudEnvironment::requestsTo("pan/getTaskList") < 2; ++step)
        env.advance(500ms);
    EXPECT_GE(CloudEnvironment::requestsTo("pan/getTaskList"), 2);
    // The route goes: its page, then what it registered.
    delete page;
    Locator::instance().remove<BaiduSdk>();
    CloudEnvironment::clearLog();
    env.advance(120s, 1s);
    EXPECT_EQ(CloudEnvironment::panRequests(), 0);
}

} // namespace

TEST(CloudTaskRows, ProgressDropsTheRemainderAndTheFolderIsTheTargetsParent)
{
    const auto task = [](qint64 current, qint64 size) {
        return SdkPanTaskList(Json{{"cur_size", current}, {"size", size}, {"dst_path", "/下载/Films/Sea.mp4"}});
    };
    EXPECT_EQ(CloudTaskModel::progressOf(task(512, 1024)), 50);
    EXPECT_EQ(CloudTaskModel::progressOf(task(999, 1000)), 99);
    EXPECT_EQ(CloudTaskModel::progressOf(task(10, 0)), 0);
    EXPECT_EQ(CloudTaskModel::titleOf(task(0, 1)), u"Sea.mp4"_s);
    EXPECT_EQ(cloudTaskFolder(task(0, 1)), u"/下载/Films"_s);
}

// A picture shows its type icon while its thumbnail loads, then the picture the
// drive serves at the listed address, or the unknown-file icon when that
// address fails. The cache key names the drive and the entry, not the signed
// address.
TEST_F(CloudPagesTest, APictureShowsItsThumbnailThroughTheImageCacheAndItsTypeIconUntilThen)
{
    CloudEnvironment::bind("Baidu");
    auto &photos = CloudEnvironment::content().cloudFolders[u"Baidu:/Photos"_s];
    ASSERT_GE(photos.size(), 2);
    photos[1]["thumbnail"] = "http://127.0.0.1:1/thumbnail.jpg";
    auto state = std::make_shared<BaiduState>(u"Baidu"_s, u"/Photos"_s);
    env.run(state->reload(0));
    ASSERT_GE(state->dataList.size(), 2);
    const SdkPanListData served = state->dataList.at(0);
    const SdkPanListData broken = state->dataList.at(1);
    const std::optional<ImageRequest> request = cloudThumbnailRequest(served, u"Baidu"_s, {76, 76});
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->url.query().contains(u"sign="_s));
    EXPECT_EQ(request->key, u"cloud/Baidu/"_s + served.getString("fs_id"));
    for (const SdkPanListData &entry : {served, broken})
        ImageCache::instance().remove(u"cloud/Baidu/"_s + entry.getString("fs_id"));

    CloudEntryModel model(state);
    const auto shown = [&model](int row) {
        return qvariant_cast<QIcon>(model.index(row, CloudEntryModel::nameColumn).data(Qt::DecorationRole))
            .pixmap(QSize(76, 76))
            .toImage();
    };
    const auto asset = [](const QString &name) { return QIcon(assetResourcePath(name)).pixmap(QSize(76, 76)).toImage(); };
    const QImage typeIcon = asset(CloudEntryModel::cloudEntryIcon(served));
    const QImage unknownIcon = asset(u"file/icon_file_unknown"_s);
    ASSERT_NE(typeIcon, unknownIcon);
    const auto side = [&model](int row) { return model.index(row, 0).data(CloudEntryModel::imageSideRole).toInt(); };
    EXPECT_EQ(shown(0), typeIcon);
    EXPECT_EQ(shown(1), typeIcon);
    EXPECT_EQ(side(0), 76);

    const QRgb drawn = QColor::fromHsv(int(served.getString("fs_id").toLongLong() % 360), 160, 200).rgb();
    EXPECT_TRUE(processEventsUntil([&] { return shown(0).pixel(38, 38) == drawn && shown(1) == unknownIcon; }));
    EXPECT_EQ(shown(0).pixel(38, 38), drawn);
    EXPECT_EQ(shown(1), unknownIcon);
    EXPECT_EQ(side(0), 76);
    EXPECT_EQ(side(1), 36);
}

// The folder's table and grid are pull-to-refresh lists: F5 reads the first
// page again and scrolling to the end brings the next page.
TEST_F(CloudPagesTest, TheFolderTableAndGridRefreshOnF5AndLoadTheNextPageAtTheEnd)
{
    CloudEnvironment::bind("Baidu");
    auto *page = show(new BaiduCloudPage);
    env.advance(2s);
    for (const bool tableMode : {true, false}) {
        SCOPED_TRACE(tableMode ? "table" : "grid");
        page->sdk()->isTableMode.set(tableMode);
        page->popUntil(u"/"_s);
        page->push(u"/Photos"_s);
        env.advance(1s);
        CloudBodyWidget *body = shownBody(page);
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->state()->path, u"/Photos"_s);
        for (int wait = 0; wait < 20 && body->state()->dataList.size() < 100; ++wait)
            env.advance(500ms);
        ASSERT_EQ(body->state()->dataList.size(), 100);
        QAbstractItemView *view = shownView(body, tableMode);
        ASSERT_NE(view, nullptr);

        CloudEnvironment::clearLog();
        QTest::keyClick(view, Qt::Key_F5);
        processEventsUntil([body] { return !body->refresh().isRefreshing(); });
        EXPECT_EQ(CloudEnvironment::requestsTo("pan/getDirList"), 1);
        EXPECT_FALSE(body->refresh().isRefreshing());

        view->scrollToBottom();
        processEventsUntil([body] { return body->state()->dataList.size() == 120; });
        EXPECT_EQ(body->state()->dataList.size(), 120);
        EXPECT_EQ(body->refresh().loadState(), RefreshController::LoadState::noMore);
    }
}

// The task table is a pull-to-refresh list over the controller's task pages.
TEST_F(CloudPagesTest, F5OnTheTaskTableReadsTheFirstPageAgain)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 1);
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    auto *page = show(new BaiduTaskPage(sdk));
    env.advance(1s);
    ASSERT_EQ(sdk->taskList.size(), 1);
    sdk->stopTimer(); // only the refresh reads the tasks
    CloudEnvironment::clearLog();
    QTest::keyClick(page->table(), Qt::Key_F5);
    processEventsUntil([sdk] { return !sdk->refreshController.isRefreshing(); });
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/getTaskList"), 1);
    EXPECT_FALSE(sdk->refreshController.isRefreshing());
    EXPECT_EQ(sdk->taskList.size(), 1);
}


// An empty task tab keeps its table under the "No data available" line: a
// pull over it and F5 read the first page again.
TEST_F(CloudPagesTest, AnEmptyTaskTabRefreshesOnPullAndF5)
{
    CloudEnvironment::bind("Baidu");
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    auto *page = show(new BaiduTaskPage(sdk));
    env.advance(1s);
    ASSERT_TRUE(sdk->taskList.isEmpty());
    sdk->stopTimer(); // only the refresh reads the tasks
    EXPECT_TRUE(page->emptyText()->isVisible());

    // What the pointer is over in the middle of the list.
    QWidget *viewport = page->table()->viewport();
    QWidget *under = page->childAt(viewport->mapTo(page, viewport->rect().center()));
    ASSERT_EQ(under, viewport);
    CloudEnvironment::clearLog();
    for (int notch = 0; notch < 2; ++notch) {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
    }
    processEventsUntil([sdk] { return !sdk->refreshController.isRefreshing(); });
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/getTaskList"), 1);

    QTest::keyClick(under, Qt::Key_F5);
    processEventsUntil([sdk] { return !sdk->refreshController.isRefreshing(); });
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/getTaskList"), 2);
    EXPECT_TRUE(page->emptyText()->isVisible());
}

// A task row shows its name in dark text over its progress in small light
// grey, and its sizes in light grey; a finished one its time beside a 15-px
// icon, in light grey too.
TEST_F(CloudPagesTest, ATaskRowsDetailsAreInLightGrey)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 1);
    CloudEnvironment::addTask("Baidu", 15);
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    env.window().resize(1280, 800);
    auto *page = show(new BaiduTaskPage(sdk));
    // The darkest grey of the cell's part that holds text (0 black, 255 white).
    const auto darkest = [](const QImage &shot, const QRect &area) {
        int value = 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                value = std::min(value, qGray(shot.pixel(x, y)));
        }
        return value;
    };
    // The height of the cell's part that is not its ground.
    const auto drawnHeight = [](const QImage &shot, const QRect &area) {
        const QRgb ground = shot.pixel(area.left() + 1, area.top() + 1);
        int top = area.bottom() + 1;
        int bottom = area.top() - 1;
        for (int y = area.top(); y < area.bottom() - 1; ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (shot.pixel(x, y) != ground) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return bottom - top + 1;
    };
    for (const int tab : {0, 3}) {
        SCOPED_TRACE(tab);
        sdk->chooseTab(tab);
        env.advance(1s);
        QTableView *table = page->table();
        ASSERT_EQ(table->model()->rowCount(), 1);
        const QImage shot = table->viewport()->grab().toImage();
        const auto cell = [table](int column) { return table->visualRect(table->model()->index(0, column)); };
        const QRect name = cell(CloudTaskModel::nameColumn);
        const QRect text(name.left() + 60, name.top(), 200, name.height());
        EXPECT_LT(darkest(shot, QRect(text.left(), text.top(), text.width(), text.height() / 2)), 0x60);
        const int progressLine = darkest(shot, QRect(text.left(), text.center().y() + 2, text.width(), text.height() / 2 - 4));
        EXPECT_GE(progressLine, 0x70);
        EXPECT_LT(progressLine, 0xD0);
        const int sizes = darkest(shot, cell(CloudTaskModel::sizeColumn).adjusted(0, 2, 0, -3));
        EXPECT_GE(sizes, 0x70);
        EXPECT_LT(sizes, 0xD0);
        if (tab == 3) {
            EXPECT_LT(drawnHeight(shot, cell(CloudTaskModel::statusColumn)), 40);
            const QModelIndex status = table->model()->index(0, CloudTaskModel::statusColumn);
            EXPECT_FALSE(qvariant_cast<QIcon>(status.data(Qt::DecorationRole)).pixmap(QSize(15, 15)).isNull());
        }
    }
}

// The shown tab's list follows its count: an import that finishes while
// "Download complete" is shown appears in its list with its badge, not a poll
// step of 60 s later, and one cleared elsewhere leaves it the same way.
TEST_F(CloudPagesTest, TheShownTabsListFollowsItsBadge)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 1); // imported in 20 s
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    auto *page = show(new BaiduTaskPage(sdk));
    sdk->chooseTab(3);
    env.advance(1s);
    ASSERT_TRUE(page->emptyText()->isVisible());

    struct Step
    {
        const char *name;
        std::function<void()> change;
        bool badge;
    };
    const Step steps[] = {
        {"the import finished", [] {}, true},
        {"the task cleared elsewhere", [] { CloudEnvironment::content().cloudTasks.clear(); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (int second = 0; second < 40 && page->badge(3)->isVisible() != step.badge; ++second)
            env.advance(1s);
        ASSERT_EQ(page->badge(3)->isVisible(), step.badge);
        env.advance(1s);
        EXPECT_EQ(page->table()->model()->rowCount(), step.badge ? 1 : 0);
        EXPECT_EQ(page->emptyText()->isVisible(), !step.badge);
    }
}

// A failed task offers retry, with the downloads' blue refresh picture, and
// delete; no folder to open. Each button's tip opens above it.
TEST_F(CloudPagesTest, AFailedTaskRowOffersRetryAndDeleteEachTippedAbove)
{
    CloudEnvironment::bind("Baidu");
    CloudEnvironment::addTask("Baidu", 13);
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    auto *page = show(new BaiduTaskPage(sdk));
    sdk->chooseTab(2);
    CloudEnvironment::settle();
    ASSERT_EQ(sdk->taskList.size(), 1);
    QWidget *cell = page->table()->indexWidget(page->table()->model()->index(0, CloudTaskModel::operationColumn));
    ASSERT_NE(cell, nullptr);
    QStringList tips;
    for (const QAbstractButton *button : cell->findChildren<QAbstractButton *>())
        tips.append(button->toolTip());
    EXPECT_EQ(tips, QStringList({u"Retry"_s, u"Delete"_s}));
    const QAbstractButton *retry = cell->findChildren<QAbstractButton *>().front();
    const QImage shown = retry->icon().pixmap(QSize(23, 23)).toImage();
    const QImage refresh = QIcon(assetResourcePath(u"download/icon_download_refresh"_s)).pixmap(QSize(23, 23)).toImage();
    ASSERT_FALSE(refresh.isNull());
    EXPECT_EQ(shown, refresh);

    for (QAbstractButton *button : cell->findChildren<QAbstractButton *>()) {
        SCOPED_TRACE(button->toolTip().toStdString());
        restPointerOn(button);
        const QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->objectName(), u"aboveToolTip"_s);
        EXPECT_EQ(tip->text(), button->toolTip());
        EXPECT_LE(tip->geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_EQ(shownToolTip(), nullptr);
    }
}

TEST_F(CloudPagesTest, ATabsBadgeShowsItsCountUpTo999ThenReads999Plus)
{
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    auto *page = show(new BaiduTaskPage(sdk));
    sdk->stopTimer();
    sdk->activeCount.set(1000);
    sdk->stoppedCount.set(999);
    sdk->failedCount.set(0);
    sdk->finishedCount.set(1);
    const QString texts[] = {u"999+"_s, u"999"_s, {}, u"1"_s};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(page->badge(tab)->isVisible(), !texts[tab].isEmpty());
        if (!texts[tab].isEmpty()) {
            EXPECT_EQ(page->badge(tab)->text(), texts[tab]);
        }
    }
}

// Clear all sends the flags of the tab's status alone, and the rows go.
TEST_F(CloudPagesTest, ClearAllSendsTheFlagsOfTheTabsStatus)
{
    CloudEnvironment::bind("Baidu");
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    const struct
    {
        int tab;
        int deviceStatus;
        std::vector<std::string_view> flags;
    } cases[] = {
        {0, 1, {"allRunningTasks", "allWaitingTasks"}},
        {1, 10, {"allStoppedTasks"}},
        {2, 13, {"allFailedTasks"}},
        {3, 15, {"allFinishedTasks"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        CloudEnvironment::addTask("Baidu", c.deviceStatus);
        sdk->chooseTab(c.tab);
        CloudEnvironment::settle();
        ASSERT_FALSE(sdk->taskList.isEmpty());
        CloudEnvironment::clearLog();
        env.run(clearAllCloudTasks(sdk));
        const Json body = Json::parse(CloudEnvironment::bodyOf("pan/removeTasks").toStdString(), nullptr, false);
        ASSERT_TRUE(body.is_object());
        EXPECT_EQ(body.value("panType", ""), "Baidu");
        EXPECT_EQ(body.value("task_idL", Json()), Json::array());
        for (const char *flag : {"allRunningTasks", "allWaitingTasks", "allStoppedTasks", "allFailedTasks", "allFinishedTasks"}) {
            const bool set = std::ranges::find(c.flags, std::string_view(flag)) != c.flags.end();
            EXPECT_EQ(body.value(flag, Json()), Json(set)) << flag;
        }
        EXPECT_TRUE(sdk->taskList.isEmpty());
        EXPECT_EQ(env.takeToasts(), QStringList{u"All tasks clear"_s});
    }
}

namespace {

// The drive, or a folder opened in it by a click on its row, closed by Esc
// while what it asked of the device on opening is on its way: the late
// answers touch nothing of it.
class CloudFolderClosedWhileLoading : public CloudPagesTest, public ::testing::WithParamInterface<CloseWhen>
{
};

TEST_P(CloudFolderClosedWhileLoading, LeavesNothingForTheRepliesToTouch)
{
    CloudEnvironment::bind("Baidu");
    RouteTable table;
    Navigator *navigator = showDriveRoutes(table, u"/cloud"_s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&env.window()));
    for (const bool inAFolder : {false, true}) {
        SCOPED_TRACE(inAFolder ? "a folder" : "the drive");
        QPointer<QWidget> page;
        QPointer<CloudBodyWidget> folder;
        const auto openFolder = [&] {
            CloudBodyWidget *body = shownBody(page);
            ASSERT_NE(body, nullptr);
            QAbstractItemView *view = shownView(body, true);
            ASSERT_NE(view, nullptr);
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->index(row, 0).data().toString() == u"Photos"_s)
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(row, 0)).center());
            }
            folder = shownBody(page);
            ASSERT_NE(folder, body);
        };
        const auto openDrive = [&] {
            navigator->push(u"/cloud/baiduCloud"_s);
            page = navigator->current()->page();
        };
        if (inAFolder) {
            openDrive();
            // The rows show once the account has answered after the listing: a
            // hold put on before then would keep that answer, and the rows, away.
            ASSERT_NE(shownView(shownBody(page), true), nullptr);
            env.settle();
        }
        EXPECT_TRUE(openThenClose({u"/hollvue/pan/*"_s}, GetParam(), inAFolder ? std::function<void()>(openFolder) : openDrive,
                                  [&] { QTest::keyClick(&env.window(), Qt::Key_Escape); }));
        EXPECT_EQ(page, nullptr);
        EXPECT_EQ(folder, nullptr);
        EXPECT_EQ(navigator->current()->name(), u"/cloud"_s);
    }
    // Its routes go before the controllers they use.
    delete navigator;
}

INSTANTIATE_TEST_SUITE_P(Moments, CloudFolderClosedWhileLoading, ::testing::ValuesIn(closeMoments), closeMomentName);

} // namespace

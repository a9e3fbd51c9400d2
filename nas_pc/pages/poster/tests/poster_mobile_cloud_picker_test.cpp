// The China Mobile 139 source dialogs against the fake device: the folder
// picker's levels and titles, adding the picked folder, and the dialog's
// listener for the browser's return.
#include "browser_stand_in.h"
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_child.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_list.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_page.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kRadioReach = 25; // from the row's right edge to the radio button's centre

// Each test starts with the wall and cloud controllers and a protocol handler registered in the
// Locator, and with a 139 account already on the fake device. Tests that need a missing login
// clear that account before they open the dialog.
class PosterCloudPicker : public ::testing::Test
{
protected:
    PosterCloudPicker()
    {
        // Done before any dialog opens, so the first account query already finds a bound drive.
        // The msisdn given here is the value expected later as storage_user in the scrape request.
        fixture::DeviceContent &content = FileBrowserEnvironment::content();
        content.cloudAccounts.insert(u"Mobile139"_s,
                                     Json{{"baidu_name", ""}, {"msisdn", "13900000001"}, {"avatar_url", ""}});
        // Films (7000) holds Kids, which holds Cartoons.
        content.cloudFolders[u"Mobile139:7000"_s].append(folder("7900", "Kids"));
        // The key joins the drive type and the parent folder's id, so Cartoons (7901) is listed
        // when Kids (7900) is opened.
        content.cloudFolders[u"Mobile139:7900"_s].append(folder("7901", "Cartoons"));
        // The clicks in tapRow are computed from row rectangles, so the window needs a real size
        // and has to be shown.
        host().window()->resize(1080, 720);
        host().window()->show();
        wall = &PosterWallSdk::put(Locator::instance());
        cloud = &PosterMobileCloudSdk::put(Locator::instance());
        handler = Locator::instance().put(std::make_unique<ProtocolHandler>(u"quelbar"_s, u"poster-cloud-test"_s));
    }

    ~PosterCloudPicker() override
    {
        // The dialogs go first and pending events are run while the controllers are still
        // registered. Only then are the three entries removed, in the reverse order of their
        // registration.
        while (host().openCount() > 0)
            host().dismiss();
        drainEvents();
        Locator::instance().remove<ProtocolHandler>();
        Locator::instance().remove<PosterMobileCloudSdk>();
        Locator::instance().remove<PosterWallSdk>();
    }

    // The fs_id given here is what the tests later find in selectedFsId, in the keys of
    // folderStates and in the request's absolute_path, while file_name is what namesOf reads.
    static Json folder(const char *fsId, const char *name)
    {
        return Json{{"fs_id", fsId}, {"isDir", true}, {"file_name", name}, {"create_time", "2024-05-01 10:00:00"}};
    }

    static DialogHost &host() { return *DialogHost::instance(); }

    // Gives null while no picker is open, which the tests use both to wait for it and to check
    // that it has not appeared.
    static PosterMobileCloudPage *picker()
    {
        QWidget *panel = host().content(PosterMobileCloudPage::kTag);
        return panel ? panel->findChild<PosterMobileCloudPage *>() : nullptr;
    }

    // The picker's level on show, once its folders are listed.
    static PosterMobileCloudChildWidget *listedLevel()
    {
        // The page and its level are looked up afresh on each pass, because neither need exist
        // when the wait begins. An empty folder never meets this condition, so the helper suits
        // only levels that have entries.
        processEventsUntil([] {
            PosterMobileCloudPage *page = picker();
            return page && page->currentLevel() && !page->currentLevel()->isLoading.value()
                && !page->currentLevel()->state->dataList.isEmpty();
        });
        PosterMobileCloudPage *page = picker();
        return page ? page->currentLevel() : nullptr;
    }

    static QStringList namesOf(const PosterMobileCloudChildWidget &level)
    {
        QStringList names;
        for (const SdkPanListData &entry : level.state->dataList.items())
            names.append(entry.getString("file_name"));
        return names;
    }

    // Clicks the row of `name`: on its radio button, or on its name.
    static void tapRow(PosterMobileCloudChildWidget &level, const QString &name, bool onRadio)
    {
        // The position in dataList serves as the row in the view, so both must be in the same
        // order. An unknown name gives -1, and the assertion then leaves only this helper, not the
        // calling test. With duplicate names the first one is clicked.
        const int row = int(namesOf(level).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        QListView *view = level.list()->view();
        // visualRect answers in viewport coordinates, which is why the click is sent to the
        // viewport and not to the view. For a row whose left is 0 and right is 599, the radio
        // click lands at x 574 and the name click at x 80.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const QPoint at = onRadio ? QPoint(rect.right() - kRadioReach, rect.center().y())
                                  : QPoint(rect.left() + 80, rect.center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    static QString titleOf(const PosterMobileCloudChildWidget &level)
    {
        return level.findChild<QLabel *>(u"title"_s)->text();
    }

    // The add-cloud-storage dialog open with the drive known to be authorised.
    PosterAddStorageCloud *openAuthorisedDialog()
    {
        openPosterAddStorageCloud();
        // The entry leads to the browser when there is no login, so the dialog is handed out after
        // the account answer has set the flag.
        processEventsUntil([this] { return cloud->isAuthorized.value(); });
        return qobject_cast<PosterAddStorageCloud *>(host().content(PosterAddStorageCloud::kTag));
    }

    // As a member it is built before the fixture's constructor body and destroyed after the
    // destructor body, so it outlasts the dialogs and controllers.
    FileBrowserEnvironment env;
    // These three pointers only borrow what the Locator holds and are not to be used after the
    // destructor's remove calls.
    PosterWallSdk *wall = nullptr;
    PosterMobileCloudSdk *cloud = nullptr;
    ProtocolHandler *handler = nullptr;
};

} // namespace

TEST_F(PosterCloudPicker, TwoLevelsDeepTheMapHoldsTheLastFolderAndGoingBackShowsEachLevelsOwnTitle)
{
    ASSERT_NE(openPosterMobileCloudPage(), nullptr);
    PosterMobileCloudChildWidget *top = listedLevel();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(titleOf(*top), u"Mobile Cloud Disk"_s);
    EXPECT_EQ(namesOf(*top), (QStringList{u"Films"_s, u"Photos"_s})); // folders only

    tapRow(*top, u"Films"_s, false);
    PosterMobileCloudChildWidget *films = listedLevel();
    EXPECT_EQ(titleOf(*films), u"Films"_s);
    tapRow(*films, u"Kids"_s, false);
    PosterMobileCloudChildWidget *kids = listedLevel();
    EXPECT_EQ(titleOf(*kids), u"Kids"_s);
    EXPECT_EQ(namesOf(*kids), QStringList{u"Cartoons"_s});
    // Films (7000) was opened before Kids, yet only Kids is left: each opened folder replaces the
    // map's entry instead of adding to it.
    EXPECT_EQ(cloud->pathMaps.value(), (PosterMobileCloudSdk::PathMap{{u"Kids"_s, u"7900"_s}}));
    EXPECT_EQ(picker()->depth(), 3);
    // One state is kept for each open level: the top under "/", the other two under their folder
    // ids.
    EXPECT_EQ(cloud->folderStates.value().keys(), (QList<QString>{u"/"_s, u"7000"_s, u"7900"_s}));

    QTest::mouseClick(kids->findChild<QWidget *>(u"back"_s), Qt::LeftButton);
    // Comparing pointers shows that going back reveals the same Films widget, not a new one built
    // for the folder.
    EXPECT_EQ(picker()->currentLevel(), films);
    EXPECT_EQ(titleOf(*picker()->currentLevel()), u"Films"_s);
    QTest::mouseClick(films->findChild<QWidget *>(u"back"_s), Qt::LeftButton);
    EXPECT_EQ(titleOf(*picker()->currentLevel()), u"Mobile Cloud Disk"_s);
    // The first level's back arrow closes the picker.
    QTest::mouseClick(top->findChild<QWidget *>(u"back"_s), Qt::LeftButton);
    EXPECT_EQ(host().openCount(PosterMobileCloudPage::kTag), 0);
}

TEST_F(PosterCloudPicker, ConfirmAddsThePickedFolderAsACloudSourceAndClosesThePickerAndTheDialog)
{
    PosterAddStorageCloud *dialog = openAuthorisedDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<PosterSourceEntry *>(), Qt::LeftButton);
    PosterMobileCloudChildWidget *top = listedLevel();
    ASSERT_NE(top, nullptr);

    // Nothing picked: a toast, and no request.
    QTest::mouseClick(top->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);
    // The condition is never true, so the full 100 ms pass. A request sent by mistake gets time to
    // arrive before the list of bodies is checked.
    processEventsUntil([] { return false; }, 100ms);
    // Taking the toasts also empties the record, so the later check sees only the success message.
    EXPECT_EQ(env.takeToasts(), QStringList{u"Please select the directory to scrape"_s});
    EXPECT_TRUE(env.bodiesOf("moviewall/startScrape").isEmpty());

    tapRow(*top, u"Films"_s, false);
    PosterMobileCloudChildWidget *films = listedLevel();
    tapRow(*films, u"Kids"_s, true);
    EXPECT_EQ(cloud->selectedFsId.value(), u"7900"_s);
    EXPECT_EQ(picker()->depth(), 2); // the radio button picks without opening
    QTest::mouseClick(films->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);
    processEventsUntil([] { return host().openCount(PosterAddStorageCloud::kTag) == 0; });

    // The bodies are compared byte for byte, so key order counts as well. absolute_path carries
    // the folder's id 7900, not a readable path, and the name travels separately.
    EXPECT_EQ(env.bodiesOf("moviewall/startScrape"),
              QList<QByteArray>{R"({"absolute_path":"7900","storage_type":"Mobile139","storage_user":"13900000001","name":"Kids","force":0,"language":"CN"})"});
    EXPECT_EQ(host().openCount(PosterMobileCloudPage::kTag), 0);
    EXPECT_EQ(host().openCount(PosterAddStorageCloud::kTag), 0);
    EXPECT_FALSE(host().isLoading());
    EXPECT_EQ(env.takeToasts(), QStringList{u"Directory added successfully"_s});
    // The new source reaches the wall's list through a later answer, so closed dialogs alone do
    // not mean that it is there.
    processEventsUntil([this] { return !wall->scrapeList.isEmpty(); });
    ASSERT_EQ(wall->scrapeList.size(), 1);
    EXPECT_EQ(wall->scrapeList.items().front().storageType(), u"Mobile139"_s);
}

TEST_F(PosterCloudPicker, WithoutALoginTheEntryGoesToTheBrowserWhoseReturnBindsOnlyWhileTheDialogIsOpen)
{
    // A cloud source of an earlier login goes when the drive is bound again.
    fixture::DeviceContent &content = FileBrowserEnvironment::content();
    content.scrapeSources = {
        Json{{"task_id", 41}, {"absolute_path", "7000"}, {"storage_type", "Mobile139"}, {"status", 3}}};
    content.cloudAccounts.clear();
    // Task 41 is loaded into the wall's controller before the login starts; it is the id expected
    // in the removal request below.
    env.run(wall->getScrapeList());
    wall->stopLoopScrape();
    BrowserStandIn browser;
    openPosterAddStorageCloud();
    // Waiting for isAuthorized would not work here because it stays false, so the test waits for
    // the account query itself.
    processEventsUntil([this] { return !env.bodiesOf("pan/getUserInfo").isEmpty(); });
    QWidget *panel = host().content(PosterAddStorageCloud::kTag);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->findChild<PosterSourceEntry *>(), Qt::LeftButton);
    processEventsUntil([&browser] { return !browser.opened.isEmpty(); });
    ASSERT_EQ(browser.opened.size(), 1);
    // The uuid obtained for the login is kept, and the same value has to come back in the panInit
    // body.
    EXPECT_EQ(cloud->uuid, std::optional<QString>(u"uuid-Mobile139"_s));
    EXPECT_EQ(picker(), nullptr);

    // Emitting the signal directly takes the place of the system handing the browser's return
    // address to the program.
    emit handler->urlReceived(QUrl(u"quelbar://mobile139"_s));
    processEventsUntil([] { return picker() != nullptr && !host().isLoading(); });
    EXPECT_EQ(env.bodiesOf("pan/panInit"), QList<QByteArray>{R"({"panType":"Mobile139","uuid":"uuid-Mobile139"})"});
    EXPECT_EQ(env.bodiesOf("moviewall/removeScrape"), QList<QByteArray>{R"({"task_idL":[41]})"});
    ASSERT_NE(picker(), nullptr);

    host().dismiss(PosterMobileCloudPage::kTag);
    host().dismiss(PosterAddStorageCloud::kTag);
    // A login is noted as started again, so that the closed dialog is what the following checks
    // are about.
    CloudLoginGuard::instance().noteStarted(PosterMobileCloudSdk::kPanType);
    emit handler->urlReceived(QUrl(u"quelbar://mobile139"_s));
    processEventsUntil([] { return false; }, 200ms);
    // The recorded bodies add up over the test, so a count of 1 is the earlier binding and means
    // the second return sent nothing.
    EXPECT_EQ(env.bodiesOf("pan/panInit").size(), 1);
    EXPECT_FALSE(host().isLoading());
}

TEST_F(PosterCloudPicker, WithoutABrowserTheEntryShowsTheLoginAddress)
{
    FileBrowserEnvironment::content().cloudAccounts.clear();
    QList<QUrl> asked;
    // Returning false reports that the address could not be opened, which is the case that makes
    // the dialog show it.
    setDesktopOpener([&asked](const QUrl &address) {
        asked.append(address);
        return false;
    });
    openPosterAddStorageCloud();
    processEventsUntil([this] { return !env.bodiesOf("pan/getUserInfo").isEmpty(); });
    QWidget *panel = host().content(PosterAddStorageCloud::kTag);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->findChild<PosterSourceEntry *>(), Qt::LeftButton);
    processEventsUntil([&asked] { return !asked.isEmpty(); });
    // The opener refers to the local list, so it is reset before the next assertion could end the
    // test and leave that reference behind.
    setDesktopOpener({});
    ASSERT_EQ(asked.size(), 1);
    drainEvents();

    QStringList shown;
    for (const QLabel *label : host().window()->findChildren<QLabel *>()) {
        // Hidden labels are skipped, so the address counts only where a user could see it. The
        // texts are joined because the check does not depend on which label holds it.
        if (label->isVisibleTo(host().window()))
            shown << label->text();
    }
    EXPECT_TRUE(shown.join(u'\n').contains(asked.front().toString())) << shown.join(u'\n').toStdString();
    EXPECT_FALSE(host().isLoading());
}

// The main page against the fake device: the transfer page's connection band
// follows the server manager, and the side menu's foot shows the user's own
// picture through the image cache.
#include "nas_core/image/avatar_image.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/picture_bytes.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/home/side_trailing.h"
#include "nas_pc/pages/music/music_mini_view.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/usb_model.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_sdk/tests/connected_sdk_support.h"
#include "nas_task/src/net_connection_widget.h"
#include "testing/test_main/flush_deletes.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives a real application window against a fake device through the shared signed-in SDK, and
// reads what the widgets then show. The fixture signs in, empties the image cache and registers
// the header services; a test then opens the home page and clicks or navigates from there. Replies
// arrive asynchronously, so the tests pump events until a condition holds before they assert. The
// SDK, the locator, the image cache and the music manager outlive a single test, so faults,
// pictures and player state set by one test have to be cleared before the next.
const QString kPhotoPath = u"/user/photo/U1000.png"_s;
const QString kUsbListPath = u"/hollvue/usb/getUSBInfo"_s;

// The root folder's state of a main page's file section once it is listed; null until then.
std::shared_ptr<FileState> listedRoot(Home *home)
{
    // A map without "/" yields a null pointer, and a root whose list is still empty is reported as
    // null too. Callers can therefore wait for non-null and then read rows at once, but a device
    // with a truly empty root would never satisfy that wait.
    auto *files = qobject_cast<FilePage *>(home->sections()->widget(Home::kFileSection));
    std::shared_ptr<FileState> root = files->fileSdk().fileStates.value().value(u"/"_s);
    return root && !root->dataList.isEmpty() ? root : nullptr;
}

class MainPageTest : public testing::Test
{
protected:
    // The language is set before anything is shown, because the tests compare the band's text and
    // the file names with fixed English strings.
    MainPageTest()
    {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
        sdk.reset();
        sdk.signIn();
        // Throws because gtest's fatal assertions cannot be used in a constructor; a plain EXPECT
        // would let the test body run without a device.
        if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
            throw std::runtime_error("the device was not reached");
        // The picture test counts requests for the photo, and a copy cached by an earlier test
        // would make that count 0 instead of 1.
        await(ImageCache::instance().clear());
        registerHeaderServices(sdk.repository());
    }

    ~MainPageTest() override
    {
        // The main page is left and its deferred deletes run while the header services are still
        // registered; only then are they removed. The window itself is a member and outlives this
        // body.
        app.navigator().clearAndPush(u"/login"_s);
        flushDeletes();
        Locator::instance().remove<HeaderServices>();
        device().state().setPhoto(ownerPhone, {});
        drainEvents();
    }

    // Gives null when the page on top is not the home page, for instance when the app stayed at
    // sign-in, so callers assert on the result first.
    Home *openHome()
    {
        app.resize(MyApp::kMinimumSize);
        app.show();
        app.run(sdk.repository());
        return qobject_cast<Home *>(app.navigator().current()->page());
    }

    fixture::FakeDevice &device() { return sdk.nas().device(); }

    // Takes the device from reachable to unreachable for the reason the faults give, or back.
    void probeAgain()
    {
        // Imitates the app losing and regaining focus. Faults must be injected or cleared before
        // the call; the outcome arrives later, which is why callers pump events until the band
        // changes.
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
    }

    // The SDK is shared by all tests of the process, while the window below it is built anew for
    // each test, before the constructor's body signs in.
    ConnectedSdk &sdk = ConnectedSdk::instance();
    MyApp app;
};

TEST_F(MainPageTest, TransferPageShowsTheConnectionBandWhileTheDeviceCannotBeReached)
{
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kTaskEntry), Qt::LeftButton);
    ASSERT_EQ(home->sections()->currentIndex(), SideMenu::kTaskEntry);
    auto *band = home->sections()->currentWidget()->findChild<NetConnectionWidget *>();
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->isVisible());
    // Looks into the file section by its index although it is not the one shown, to prove that the
    // band is not added there as well.
    EXPECT_EQ(home->sections()->widget(Home::kFileSection)->findChild<NetConnectionWidget *>(), nullptr);

    struct Row
    {
        const char *name;
        fixture::Fault relay;
        QString text;
    };
    // The direct connection is refused in both rows, so the relay's answer alone decides the text:
    // a refusal blames the network, an answer that the connection was lost blames the device.
    const Row rows[] = {
        {"portal unreachable", fixture::Fault::refuse(), u"The network is not available and is trying to reconnect"_s},
        {"portal cannot reach the device",
         fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s)),
         u"Unable to connect to the device, please check if the device is running properly."_s},
    };
    const QString probe = u"/hollvue/user/isHomeNas"_s;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        device().server().faults().inject(probe, fixture::Fault::refuse());
        sdk.nas().portal().server().faults().inject(probe, row.relay);
        probeAgain();
        ASSERT_TRUE(processEventsUntil([&] { return band->isVisible(); }));
        EXPECT_EQ(band->text()->text(), row.text);
        EXPECT_EQ(band->height(), 36);

        // Both servers recover and the band must hide before the next row; otherwise that row's
        // wait for a visible band would pass on the previous row's state.
        device().server().faults().clear();
        sdk.nas().portal().server().faults().clear();
        probeAgain();
        ASSERT_TRUE(processEventsUntil([&] { return !band->isVisible(); }));
    }
}

// The mini player, where it first shows and after the window is resized,
// covers nothing of the page under it: the transfer page's rows and pager end
// above its strip.
TEST_F(MainPageTest, TheMiniPlayerCoversNothingOfThePage)
{
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kTaskEntry), Qt::LeftButton);
    MusicPlayManager::instance().title.set(u"A song with a title far too long for the mini player.mp3"_s);
    MusicPlayManager::instance().showMiniView.set(true);
    drainEvents();
    MusicMiniView *mini = home->musicMiniView();
    ASSERT_TRUE(mini->isVisible());
    const QSize first = app.size();
    // Grows the window and then returns to the first size, so that a layout which follows only one
    // direction of resizing is caught.
    for (const QSize size : {first, QSize(1600, 1000), first}) {
        SCOPED_TRACE(testing::PrintToString(size.width()) + "x" + testing::PrintToString(size.height()));
        app.resize(size);
        drainEvents();
        QWidget *page = home->sections()->currentWidget();
        // The page lies inside the section stack, so its corner is mapped into the home page's
        // coordinates before it is compared with the player's geometry.
        const QRect pageArea(page->mapTo(home, QPoint(0, 0)), page->size());
        EXPECT_FALSE(pageArea.intersects(mini->geometry()));
        EXPECT_TRUE(home->rect().contains(mini->geometry()));
    }
    MusicPlayManager::instance().showMiniView.set(false);
    MusicPlayManager::instance().title.set(QString());
    drainEvents();
    // With the player hidden, the page must get back the full height, so no strip stays reserved.
    EXPECT_EQ(home->sections()->currentWidget()->height(), home->height());
}

TEST_F(MainPageTest, KeepsTheUsbPartitionsForItsRoute)
{
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_NE(Locator::instance().find<UsbModel>(), nullptr);
    app.navigator().clearAndPush(u"/login"_s);
    // Leaving the route only schedules the old page for deletion; the model can be expected gone
    // only after the deferred deletes have run.
    flushDeletes();
    EXPECT_EQ(Locator::instance().find<UsbModel>(), nullptr);
}

// A main page made while the one before still leaves (a language switch, a
// new sign-in) keeps file controllers of its own: the old page's go with its
// route, here while the new page's root is still waiting for the USB list.
TEST_F(MainPageTest, AMainPageMadeWhileTheOldOneLeavesKeepsItsOwnFileControllers)
{
    Home *old = openHome();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return listedRoot(old) != nullptr; }));
    fixture::HttpServer &server = device().server();
    // Only the next USB listing is held, and the old page has already had its own, so the held
    // reply belongs to the page made below.
    server.faults().inject(kUsbListPath, fixture::Fault::hold().once());

    app.navigator().clearAndPush(u"/home"_s);
    auto *home = qobject_cast<Home *>(app.navigator().current()->page());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    // The old page is destroyed here, while the new one still waits for its listing. This is the
    // moment at which it could take the new page's controllers along.
    flushDeletes();
    auto *files = qobject_cast<FilePage *>(home->sections()->widget(Home::kFileSection));
    ASSERT_EQ(&files->fileSdk(), Locator::instance().find<FileSdk>()) << "the file section uses the old page's controller";

    server.releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([&] { return listedRoot(home) != nullptr; }));
    QStringList names;
    for (const SdkFileItem &item : listedRoot(home)->dataList.items())
        names.append(item.fileName());
    // The USB partition comes from the held reply, so its name in the root shows that the new
    // page's own controller received it.
    EXPECT_TRUE(names.contains(u"FAKEUSB"_s)) << names.join(u", "_s).toStdString();
}

TEST_F(MainPageTest, FootShowsTheUsersPictureAndTheOneUploadedLater)
{
    device().state().setPhoto(ownerPhone, pngBytes(QSize(64, 64), Qt::red));
    Home *home = openHome();
    ASSERT_NE(home, nullptr);
    AvatarImage *avatar = home->sideMenu()->trailing()->avatar();
    ASSERT_TRUE(processEventsUntil([&] { return !avatar->picture().isNull(); }));
    EXPECT_EQ(avatar->picture().pixelColor(16, 16), QColor(Qt::red));
    const auto photoRequests = [&] { return device().server().log().withPath(kPhotoPath); };
    ASSERT_EQ(photoRequests().size(), 1);
    EXPECT_EQ(photoRequests().first().queryValue(u"sid"_s), sdk.repository().sid());

    // A new picture from the account page replaces the cached one in the foot.
    QTemporaryDir folder;
    const QString file = folder.filePath(u"new.png"_s);
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(pngBytes(QSize(64, 64), Qt::blue));
    // Closed before the upload so that buffered bytes are on disk when the file is read.
    picture.close();
    AccountSdk account(sdk.repository());
    ASSERT_TRUE(await(account.changeAvatar(file)));
    ASSERT_TRUE(processEventsUntil([&] { return avatar->picture().pixelColor(16, 16) == QColor(Qt::blue); }));
    // One request for each picture: the upload causes a single new fetch, not one per repaint.
    EXPECT_EQ(photoRequests().size(), 2);
}

} // namespace

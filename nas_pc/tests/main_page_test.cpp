// The main page against the fake device: the side menu's foot shows the
// user's own picture through the image cache.
#include "nas_core/image/avatar_image.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/picture_bytes.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/home/side_trailing.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_sdk/tests/connected_sdk_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPhotoPath = u"/user/photo/U1000.png"_s;

class MainPageTest : public testing::Test
{
protected:
    MainPageTest()
    {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
        sdk.reset();
        sdk.signIn();
        if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
            throw std::runtime_error("the device was not reached");
        await(ImageCache::instance().clear());
        registerHeaderServices(sdk.repository());
    }

    ~MainPageTest() override
    {
        app.navigator().clearAndPush(u"/login"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Locator::instance().remove<HeaderServices>();
        device().state().setPhoto(ownerPhone, {});
        drainEvents();
    }

    Home *openHome()
    {
        app.resize(MyApp::kMinimumSize);
        app.show();
        app.run(sdk.repository());
        return qobject_cast<Home *>(app.navigator().current()->page());
    }

    fixture::FakeDevice &device() { return sdk.nas().device(); }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    MyApp app;
};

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
    picture.close();
    AccountSdk account(sdk.repository());
    ASSERT_TRUE(await(account.changeAvatar(file)));
    ASSERT_TRUE(processEventsUntil([&] { return avatar->picture().pixelColor(16, 16) == QColor(Qt::blue); }));
    EXPECT_EQ(photoRequests().size(), 2);
}

} // namespace

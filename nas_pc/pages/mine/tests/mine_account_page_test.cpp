// The account page, the account menu and the message page on the offscreen
// platform against the fake device.
#include "mine_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/tests/file_dialog_support.h"
#include "nas_core/tests/picture_bytes.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/mine/account_avatar.h"
#include "nas_pc/pages/mine/account_nickname_widget.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_pc/pages/mine/account_status_widget.h"
#include "nas_pc/pages/mine/cancel_account_widget.h"
#include "nas_pc/pages/mine/changed_phone_num_widget.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/mine/mine_menu_widget.h"
#include "nas_pc/pages/mine/mine_message_page.h"
#include "nas_pc/pages/mine/mine_message_sdk.h"
#include "nas_pc/pages/mine/password_changed_widget.h"
#include "nas_pc/pages/mine/phone_change_sdk.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/repository/user_repository.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

namespace {

// An account page shown in the window of the environment.
struct ShownAccountPage
{
    // The page is created without a parent and handed to the environment, which shows it at the
    // given width.
    explicit ShownAccountPage(MineEnvironment &env, int width = 1280)
        : page(new MineAccountPage)
    {
        env.showPage(page, width);
    }

    MineAccountPage *page;
};

// The fake device starts with a model that gets the ARM steps. The test then changes the model
// while the cancellation tab is open, and the same widget has to switch to the x86 steps.
TEST(MineAccountPage, AnAdministratorSeesFiveTabsAndTheHardwareButtonSteps)
{
    MineEnvironment env;
    DeviceSdk *device = DeviceSdk::put(Locator::instance());
    // The first status has to be in before the page is built, or the check for the ARM steps would
    // race with it.
    ASSERT_TRUE(processEventsUntil([device] { return device->systemStatus.value().has_value(); }));
    ShownAccountPage shown(env);
    MineAccountPage &page = *shown.page;

    EXPECT_EQ(page.nameLine()->text(), u"owner"_s);
    EXPECT_EQ(page.accountLine()->text(), ownerPhone + u" - "_s);
    EXPECT_EQ(page.tabBar()->count(), MineAccountPage::kTabCount);
    EXPECT_TRUE(page.tabBar()->isTabVisible(MineAccountPage::kCancelAccountTab));
    EXPECT_EQ(page.tabBar()->tabText(1), t().mine().passwordChange());

    // Index 4 is the last of the five tabs. The click goes through the tab bar, so the test also
    // covers the switch of the page below it.
    QTest::mouseClick(page.tabBar(), Qt::LeftButton, {}, page.tabBar()->tabRect(4).center());
    auto *cancel = qobject_cast<CancelAccountWidget *>(page.tabPages()->currentWidget());
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->showsX86Steps());
    EXPECT_NE(cancel->findChild<QWidget *>(u"armFactoryReset"_s), nullptr);

    env.device().state().profile().model = u"Orvin 1 PRO"_s;
    // Fetches the status again, as the new model name reaches the client only with the next
    // answer.
    await(device->getSystemStatus());
    EXPECT_TRUE(cancel->showsX86Steps());
    EXPECT_NE(cancel->findChild<QWidget *>(u"x86FactoryReset"_s), nullptr);
    // Looking at the steps must not remove the account; only a request for it would.
    EXPECT_TRUE(env.bodiesOf("user/removeUser").isEmpty());
}

// Opens the page twice. The request count has to be 1 after both rounds: the first fetches the
// picture, the second finds it in the cache.
TEST(MineAccountPage, TheAvatarShowsTheDevicesPictureAndAReopenedPageHasItFromTheCache)
{
    MineEnvironment env;
    env.device().state().setPhoto(ownerPhone, pngBytes(QSize(80, 80), Qt::red));
    // The cache is shared by the whole process; a picture left by an earlier test would make the
    // first count 0.
    await(ImageCache::instance().clear());
    const auto photoRequests = [&] { return env.device().server().log().withPath(u"/user/photo/U1000.png"_s).size(); };
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ShownAccountPage shown(env);
        AccountAvatar *avatar = shown.page->avatar();
        // Waits for the device's picture, as the avatar can show another source until it has
        // arrived.
        ASSERT_TRUE(processEventsUntil([&] { return avatar->source() == AccountAvatar::Source::device; }));
        EXPECT_EQ(avatar->picture().pixelColor(26, 26), QColor(Qt::red));
        EXPECT_EQ(photoRequests(), 1);
    }
}

// The avatar's picker opens where the client's other pickers do: in the folder
// of the last pick, else in the user's home, never in the working folder.
TEST(MineAccountPage, TheAvatarPickerOpensInTheLastPicksFolderElseInTheHome)
{
    const PickerFolders folders(u"pictures"_s, u"face.png"_s, pngBytes(QSize(8, 8), Qt::blue));
    ASSERT_TRUE(folders.written());

    MineEnvironment env;
    ShownAccountPage shown(env);
    AccountAvatar *avatar = shown.page->avatar();
    // The click alone sends no enter event, so one is sent by hand first, as a real pointer would
    // cause when it moves onto the avatar.
    const std::function<void()> pressAvatar = [avatar] {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), avatar->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(avatar, &enter);
        QTest::mouseClick(avatar, Qt::LeftButton, {}, QPoint(10, 10));
    };
    const std::function<void()> pickFiles = [] {
        // The coroutine is started and left to run, since openAndPick() needs a plain function.
        // The inner lambda captures nothing, so nothing dangles when it ends before the picker
        // does.
        []() -> QCoro::Task<> { co_await LocalPickers::instance().files(); }();
    };
    struct Step
    {
        const char *name;
        // Refers to one of the functions above. They are declared as std::function so that this
        // binds to them directly, without a converted temporary.
        const std::function<void()> &open;
        QString pick;
        QString opensIn;
    };
    // The order matters: the first row opens the avatar's picker before any pick, the second picks
    // a file through the client's file picker, and the third expects the avatar's picker in that
    // file's folder.
    const Step steps[] = {
        {"before any pick", pressAvatar, {}, QDir(QDir::homePath()).canonicalPath()},
        {"files picked elsewhere", pickFiles, folders.file, {}},
        {"after a pick", pressAvatar, {}, folders.picked},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QString opened = openAndPick(step.open, step.pick);
        // An empty folder means that the row only prepares the next one and its starting folder is
        // not checked.
        if (!step.opensIn.isEmpty()) {
            EXPECT_EQ(opened.toStdString(), step.opensIn.toStdString());
        }
    }
}

// The avatar's picker names its filter in the interface's language.
TEST(MineAccountPage, TheAvatarPickersFilterReadsInTheInterfacesLanguage)
{
    MineEnvironment env;
    ShownAccountPage shown(env);
    AccountAvatar *avatar = shown.page->avatar();
    nas::i18n::LocaleSettings &language =
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    const QString types = u" (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"_s;
    // The same pattern list has to follow either name, as in "Images (*.png *.jpg ...)".
    for (const auto &[tag, name] : {std::pair{u"zh_CN", u"图片"_s}, std::pair{u"en", u"Images"_s}}) {
        // Set while the page is already open: the filter has to be read when the picker opens, not
        // when the avatar is built.
        language.setLocaleRaw(tag);
        QStringList filters;
        openAndPick(
            [avatar] {
                QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), avatar->mapToGlobal(QPointF(10, 10)));
                QApplication::sendEvent(avatar, &enter);
                QTest::mouseClick(avatar, Qt::LeftButton, {}, QPoint(10, 10));
            },
            {}, &filters);
        EXPECT_EQ(filters, QStringList{name + types});
    }
}

TEST(MineAccountPage, AnOrdinaryUserNeverGetsTheCancellationPage)
{
    MineEnvironment env(MineEnvironment::Account::member);
    ShownAccountPage shown(env);
    MineAccountPage &page = *shown.page;

    EXPECT_FALSE(page.tabBar()->isTabVisible(MineAccountPage::kCancelAccountTab));
    // Compares the exact class, as a cast to QWidget would succeed for the real page too. The slot
    // holds a bare QWidget, so the index of the hidden tab still exists.
    EXPECT_EQ(page.tabPages()->widget(MineAccountPage::kCancelAccountTab)->metaObject(), &QWidget::staticMetaObject);
    EXPECT_TRUE(page.accountLine()->text().endsWith(u" - "_s));
    const auto labels = page.findChildren<QLabel *>();
    // Exactly one label may name the account's kind; a second one would be a duplicate on the
    // page.
    EXPECT_EQ(std::count_if(labels.cbegin(), labels.cend(),
                            [](const QLabel *label) { return label->text() == t().login().generalAccount(); }),
              1);
}

// The name is typed with two spaces on either side; the name line and the device both have to end
// up with "Carol" alone.
TEST(MineAccountPage, ANicknameTypedAndConfirmedShowsInTheNameLine)
{
    MineEnvironment env;
    ShownAccountPage shown(env);
    auto *nickname = qobject_cast<AccountNicknameWidget *>(shown.page->tabPages()->widget(0));
    ASSERT_NE(nickname, nullptr);
    auto *input = nickname->findChild<QLineEdit *>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), u"owner"_s);

    // The field starts with the current name, so typing without this would add to "owner".
    input->clear();
    QTest::keyClicks(input, u"  Carol  "_s);
    QTest::mouseClick(nickname->okButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return shown.page->nameLine()->text() == u"Carol"_s; }));
    // Compares the whole list, so a second toast would fail the test as well.
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().modifyNicknameSuccess()});
    EXPECT_EQ(env.device().state().user(ownerPhone)->nickName, u"Carol"_s);
}

// Return in the last field of the nickname and password tabs presses OK, as
// in the dialogs with fields.
TEST(MineAccountPage, ReturnInTheNicknameOrThePasswordConfirmationPressesOk)
{
    struct Case
    {
        const char *name;
        // The index of the tab that is opened, which is also the index of its page.
        int tab;
        // The fields in their order and what is typed in each.
        std::function<std::vector<std::pair<MyTextField *, QString>>(QWidget *tab)> fields;
        // Looks at the fake device's state, so a case passes only when the change has really
        // arrived there.
        std::function<bool(MineEnvironment &env)> done;
    };
    const Case cases[] = {
        {"nickname", 0,
         [](QWidget *tab) {
             auto *nickname = qobject_cast<AccountNicknameWidget *>(tab);
             return std::vector<std::pair<MyTextField *, QString>>{{nickname->field(), u"Carol"_s}};
         },
         [](MineEnvironment &env) { return env.device().state().user(ownerPhone)->nickName == u"Carol"_s; }},
        {"password", 1,
         [](QWidget *tab) {
             auto *password = qobject_cast<PasswordChangedWidget *>(tab);
             return std::vector<std::pair<MyTextField *, QString>>{{password->currentField(), ownerPassword},
                                                                   {password->newField(), u"abcd1234"_s},
                                                                   {password->confirmationField(), u"abcd1234"_s}};
         },
         [](MineEnvironment &env) {
             // The fake keeps the password as its digest, so the typed text is hashed for the
             // comparison.
             return env.device().state().user(ownerPhone)->passwordMd5 == md5Hex(u"abcd1234"_s);
         }},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new environment for each case, so that the changed nickname does not carry over into
        // the password case.
        MineEnvironment env;
        ShownAccountPage shown(env);
        QTabBar *tabs = shown.page->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(entry.tab).center());
        QWidget *tab = shown.page->tabPages()->currentWidget();
        // Makes sure that the click reached the tab meant; otherwise the casts in the table would
        // give null.
        ASSERT_EQ(tab, shown.page->tabPages()->widget(entry.tab));
        QLineEdit *last = nullptr;
        for (const auto &[field, text] : entry.fields(tab)) {
            last = field->input();
            QTest::mouseClick(last, Qt::LeftButton);
            // Selecting the text makes the typing replace it, which matters for the nickname that
            // is already filled in.
            last->selectAll();
            QTest::keyClicks(last, text);
        }
        ASSERT_NE(last, nullptr);
        // Return is meant for the field the user is in, so the last one has to hold the focus by
        // now.
        ASSERT_TRUE(last->hasFocus());
        QTest::keyClick(last, Qt::Key_Return);
        EXPECT_TRUE(processEventsUntil([&] { return entry.done(env); }));
    }
}

// At 900 px instead of the usual 1280 the tabs have to keep their own widths and scroll instead of
// being stretched.
TEST(MineAccountPage, ANarrowWindowScrollsTheTabBarAndTheHelpIconExplains)
{
    MineEnvironment env;
    ShownAccountPage shown(env, 900);
    EXPECT_TRUE(shown.page->tabBar()->usesScrollButtons());
    EXPECT_FALSE(shown.page->tabBar()->expanding());

    DialogHost *host = DialogHost::of(shown.page);
    // The count is taken first and compared relatively, so dialogs that are already open do not
    // matter.
    const int before = host->openCount();
    QTest::mouseClick(shown.page->findChild<QWidget *>(u"accountHelp"_s), Qt::LeftButton);
    EXPECT_EQ(host->openCount(), before + 1);
    // Searched from the host's window, because the explanation is a dialog of the host and not
    // part of the page.
    QTest::mouseClick(host->window()->findChild<QWidget *>(u"closeExplanation"_s), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(host->openCount(), before);
}

TEST(MineAccountPage, TheStatusLineTellsTheStatusTheDeviceGivesTheSignedInUser)
{
    MineEnvironment env;
    ShownAccountPage shown(env);
    auto *view = qobject_cast<AccountStatusWidget *>(shown.page->tabPages()->widget(2));
    ASSERT_NE(view, nullptr);
    // Status 7 stands for a value without a text of its own: the line then ends after its prefix.
    const struct
    {
        int status;
        QString text;
    } cases[] = {
        {5, u"Normal"_s},
        {0, u"Inactive"_s},
        {10, u"Disabled"_s},
        {7, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Works on a copy of the owner, so only the status differs from the account that is signed
        // in.
        fixture::DeviceUser owner = *env.device().state().user(ownerPhone);
        owner.status = c.status;
        env.device().state().addUser(owner);
        // The record as the device gives it now (a disabled account could not sign in again).
        const auto record = await(NasUser::getInfo());
        ASSERT_TRUE(record.status());
        // Writes the answer into the local user table; the open status line has to follow from
        // there without the page being rebuilt.
        await(database().userDao().updateUserInfo(record.data()));
        // The expected texts are English, so the test depends on the interface being in that
        // language.
        const QString expected = u"Account Status: "_s + c.text;
        EXPECT_TRUE(processEventsUntil([&] { return view->statusLine()->text() == expected; }))
            << view->statusLine()->text().toStdString();
    }
}

// The field's country and the SDK object's region are separate start values. They have to agree
// before the first edit, because until then no report has brought them together.
TEST(MineAccountPage, ThePhoneChangeStartsOnChinaAsItsCheckDoes)
{
    MineEnvironment env;
    ShownAccountPage shown(env);
    auto *phone = qobject_cast<ChangedPhoneNumWidget *>(shown.page->tabPages()->widget(3));
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->phoneField()->phoneNumber().countryCode, u"+86"_s);
    EXPECT_EQ(phone->phoneField()->phoneNumber().countryISOCode, phone->sdk()->region());
}

TEST(MineAccountPage, OkOfThePhoneChangeWaitsForASentCode)
{
    MineEnvironment env;
    ShownAccountPage shown(env);
    auto *phone = qobject_cast<ChangedPhoneNumWidget *>(shown.page->tabPages()->widget(3));
    ASSERT_NE(phone, nullptr);
    // The cursor shows whether OK is active: forbidden at first, a pointing hand once a code was
    // reported.
    EXPECT_EQ(phone->okButton()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseClick(phone->okButton(), Qt::LeftButton);
    // Gives a wrongly sent request the chance to arrive before the log is checked.
    drainEvents();
    EXPECT_TRUE(env.requestsOf("user/modifyPhoneNo").isEmpty());

    // Stands in for the code button's report, so no code has to be requested here.
    phone->sdk()->onCodeStatus();
    EXPECT_EQ(phone->okButton()->cursor().shape(), Qt::PointingHandCursor);
}

TEST(MineAccountPage, ThePhoneChangeAsksForNoQrCode)
{
    MineEnvironment env;
    ShownAccountPage shown(env);
    ASSERT_NE(qobject_cast<ChangedPhoneNumWidget *>(shown.page->tabPages()->widget(3)), nullptr);
    // A device call made after the page was built: what the page sent has arrived by its answer.
    await(env.repository().getUserList());
    const QString barcodePath = u"/hollvue/user/getLoginBarcodeInfo"_s;
    // Sign-in by QR code could show in three places, and each is checked: a request to the device,
    // a request to the portal, and an open socket in the repository.
    EXPECT_TRUE(env.requestsOf("user/getLoginBarcodeInfo").isEmpty());
    EXPECT_TRUE(ConnectedSdk::instance().nas().portal().server().log().withPath(barcodePath).isEmpty());
    EXPECT_EQ(env.repository().qrSocket(), nullptr);
}

// Built before the SDK has started, in a process of its own so that no earlier
// test has started it: the view shows an error instead of ending the program.
TEST(ChangedPhoneNumWidgetDeathTest, WithoutTheSdkTheViewShowsAnError)
{
    // This style runs the test program anew for the child process instead of only forking it,
    // which gives the fresh process this test needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only when the error line is there with its text, and there is neither
    // an SDK object nor an OK button. A qFatal() in the child would end it by a signal, which
    // fails the test too.
    EXPECT_EXIT(
        {
            ChangedPhoneNumWidget view;
            const bool shown = view.errorLine() && view.errorLine()->text() == t().login().errorOccurred()
                               && !view.sdk() && !view.okButton();
            std::exit(shown ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MineMenu, TheVersionLineAndTheSwitchToAnotherAccount)
{
    MineEnvironment env;
    MineMenuWidget menu;
    // Before a version is set from outside, the line shows the application's own version after the
    // "v".
    EXPECT_EQ(menu.findChild<QLabel *>(u"versionLine"_s)->text(), u"v"_s + QCoreApplication::applicationVersion());
    menu.version.set(u"1.2.3"_s);
    EXPECT_EQ(menu.findChild<QLabel *>(u"versionLine"_s)->text(), u"v1.2.3"_s);

    menu.switchAccountRow()->click();
    EXPECT_EQ(env.currentRoute(), u"/nasList"_s);
    // The menu registers no sign-in controller: the device list does, with its route.
    EXPECT_EQ(Locator::instance().find<LoginSdk>(), nullptr);
    const QVariantMap arguments = env.navigator().current()->settings().arguments.toMap();
    // The device list learns from these arguments why it was opened and for which number; the
    // password is passed on empty, so the user has to sign in again.
    EXPECT_EQ(arguments.value(u"from"_s), u"switch"_s);
    EXPECT_EQ(arguments.value(u"phoneNo"_s), ownerPhone);
    EXPECT_EQ(arguments.value(u"pwd"_s), QString());
}

// Runs the menu's action twice: the first question is dismissed and must change nothing, the
// second is confirmed and must end the session.
TEST(MineMenu, LogOutAsksFirstAndThenEndsOnTheSignInPage)
{
    MineEnvironment env;
    DialogHost *host = DialogHost::of(&env.window());
    MineMenuActions::logOut();
    ASSERT_EQ(host->openCount(u"commonDialog"_s), 1);
    host->dismiss(u"commonDialog"_s);
    // Lets a log-out that was started in spite of the dismissal run before the state is checked.
    drainEvents();
    EXPECT_TRUE(env.repository().isLogin());
    EXPECT_EQ(env.currentRoute(), u"/home"_s);

    MineMenuActions::logOut();
    auto *dialog = host->content(u"commonDialog"_s);
    ASSERT_NE(dialog, nullptr);
    QPushButton *ok = nullptr;
    // Finds the button by its translated label; null after the loop means that the dialog has no
    // OK.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        ok = button->text() == t().common().ok() ? button : ok;
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_TRUE(processEventsUntil([&] { return env.currentRoute() == u"/login"_s; }));
    EXPECT_TRUE(processEventsUntil([&] { return !env.repository().isLogin(); }));
}

// Compares the two pages by their first widget: the button for a new user on one and the header on
// the other have to start at the same point.
TEST(MineMessagePage, KeepsTheInsetOfTheUserManagement)
{
    MineEnvironment env;
    UserControlPage users(env.repository());
    MineMessagePage messages;
    for (QWidget *page : std::initializer_list<QWidget *>{&users, &messages}) {
        // Both pages get the same size and are shown, as the positions are valid only after the
        // layouts have run.
        page->resize(1280, 800);
        page->show();
    }
    drainEvents();
    const QPoint inset = users.newUserButton()->mapTo(&users, QPoint());
    const auto *header = messages.findChild<TopHeaderWidget *>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->mapTo(&messages, QPoint()), inset);
    const QRect list(messages.list()->mapTo(&messages, QPoint()), messages.list()->size());
    EXPECT_EQ(list.left(), inset.x());
    // QRect::right() is the last pixel inside, hence the 1. With an inset of 30 in a page 1280
    // wide the list ends at 1249, and 1280 - 1 - 1249 = 30.
    EXPECT_EQ(messages.width() - 1 - list.right(), inset.x());
}

TEST(MineMessagePage, ListsTheDevicesMessages)
{
    MineEnvironment env;
    // Set before the page is built, because the page loads its messages only once, in its
    // constructor. The second message has no body on purpose.
    env.device().content().messages = {Json{{"title", "Disk check"}, {"body", "All disks are healthy."}},
                                       Json{{"title", "Update"}}};
    MineMessagePage page;
    ASSERT_TRUE(processEventsUntil([&] { return page.list()->model()->rowCount() == 2; }));
    EXPECT_EQ(page.list()->model()->index(0, 0).data().toString(), u"Disk check"_s);
    // The number is the page's own body role, which is private to its source. A message without a
    // body has to give an empty text.
    EXPECT_EQ(page.list()->model()->index(1, 0).data(Qt::UserRole + 1).toString(), QString());
}

} // namespace

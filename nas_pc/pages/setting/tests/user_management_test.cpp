// The user management pages against the fake device, which refuses what a real
// device refuses: calls of ordinary users, wrong or missing administrator
// passwords, removals before the disable period, duplicate accounts.
#include "close_while_loading.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/setting/cancel_account_dialog.h"
#include "nas_pc/pages/setting/common_admin_pwd_verify_dialog.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/create_new_account_widget.h"
#include "nas_pc/pages/setting/language_page.h"
#include "nas_pc/pages/setting/network_setting_page.h"
#include "nas_pc/pages/setting/remark_dialog.h"
#include "nas_pc/pages/setting/samba_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/setting_side_menu.h"
#include "nas_pc/pages/setting/status_widget.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_pc/pages/setting/user_row.h"
#include "nas_pc/util/string_md5.h"
#include "nas_sdk/api/user.h"
#include "testing/test_main/route_end.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString memberPhone = u"13900000002"_s;   // normal
const QString disabledPhone = u"13900000003"_s; // disabled days ago
const QString recentPhone = u"13900000004"_s;   // disabled on the test's day
const QString newPhone = u"13900000005"_s;      // to be activated
// Belongs to the account at memberPhone alone; the other seeded accounts have an empty hash, so
// signInAsMember() uses that number.
const QString memberPassword = u"member-pass1"_s;

// The calls to the device carry passwords in this form, so the expected request bodies are built
// with it too.
QString md5(const QString &text)
{
    return Md5Extension::generateMD5(text);
}

// The locale outlives a test, so SetUp() calls this first and a test may switch languages without
// restoring English.
void setLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(tag);
}

// Fixture over the shared sdk. SetUp() resets and reseeds the device for each test, while the
// window and its dialog host are built once and kept for the suite. Signing in is left to the
// tests, because the role and the way of signing in decide what the pages show and ask; a test
// signs in first and then calls openPage().
class UserManagement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setLanguage(u"en"_s);
        sdk.reset();
        seedMembers();
        if (!window) {
            window = new QWidget;
            window->resize(1280, 800);
            new DialogHost(window);
            window->show();
        }
        // Has to follow the creation of the window, since it works on the dialog host made there.
        clearDialogs();
    }

    void TearDown() override
    {
        // The pointer is null when the test opened no page or the page is already gone, and
        // deleting null does nothing.
        delete page;
        clearDialogs();
    }

    // The first dialog host alive serves every dialog: the suites after this one bring their own.
    static void TearDownTestSuite()
    {
        delete window;
        // The static member is shared with the suite derived from this fixture, whose SetUp()
        // builds a new window only when it finds null here.
        window = nullptr;
    }

    // Replaces every user but the administrators with four known ones: one normal, two disabled
    // and one not yet activated. The two disable times lie on either side of the device's waiting
    // period: three days ago can be removed, just now cannot.
    void seedMembers()
    {
        fixture::DeviceState &state = sdk.nas().device().state();
        // Walks over a copy, because removeUser() changes the device's list during the loop.
        for (const fixture::DeviceUser &user : QList<fixture::DeviceUser>(state.users())) {
            if (!user.admin)
                state.removeUser(user.phone);
        }
        fixture::DeviceUser member{memberPhone, u"U1001"_s, md5(memberPassword), false, u"Bob"_s};
        state.addUser(member);
        fixture::DeviceUser disabled{disabledPhone, u"U1002"_s, QString(), false, u"Carol"_s};
        disabled.memo = u"Aunt"_s;
        disabled.status = StatusWidget::kDisabled;
        disabled.forbidTime = QDateTime::currentDateTime().addDays(-3);
        state.addUser(disabled);
        fixture::DeviceUser recent{recentPhone, u"U1003"_s, QString(), false, u"Dave"_s};
        recent.status = StatusWidget::kDisabled;
        // Both disable times are taken from the system clock. A test that depends on the page's
        // virtual clock has to write its own times over them.
        recent.forbidTime = QDateTime::currentDateTime();
        state.addUser(recent);
        fixture::DeviceUser inactive{newPhone, u"U1004"_s, QString(), false, u"Eve"_s};
        inactive.status = StatusWidget::kToBeActivated;
        state.addUser(inactive);
    }

    // Dismisses until neither a loading indicator nor a dialog is left, then lets the toasts end,
    // so that nothing of one test covers the window in the next.
    void clearDialogs()
    {
        DialogHost *host = DialogHost::instance();
        while (host->isLoading() || host->openCount() > 0)
            host->dismiss();
        flushToasts();
    }

    // Lets every toast run out, so that the next one shows at once.
    void flushToasts()
    {
        // Toasts run on the virtual clock, so waiting in real time would not end them. The step is
        // repeated because another toast may take the place of the one that ended.
        while (DialogHost::instance()->toasts().current())
            sdk.clock().advance(1600ms);
    }

    // Empty when no toast shows; comparing an empty optional with a text gives false, so a missing
    // toast fails such a check.
    std::optional<QString> toast() const { return DialogHost::instance()->toasts().current(); }

    fixture::HttpServer &device() { return sdk.nas().device().server(); }
    // Takes the name of the call below /hollvue/user/. The tests index the result in sending
    // order: after a refused and an accepted forbidUser, entry 1 is the accepted one.
    QList<fixture::HttpRequest> requests(const char *call)
    {
        return device().log().withPath(u"/hollvue/user/"_s + QString::fromLatin1(call));
    }

    // Waits in two steps: for the list request to reach the device, then for its answer to become
    // rows. The row of newPhone is the marker, and it counts only if its pointer was not among the
    // rows shown at once. The first step expects exactly one getUserList, so a test calls this
    // once, before anything else loads the list.
    UserControlPage *openPage()
    {
        page = new UserControlPage(sdk.repository(), window);
        page->resize(1200, 760);
        page->show();
        // The page shows the list an earlier visit left at once; the loaded one replaces those rows.
        const std::vector<UserRow *> leftRows = page->rows();
        EXPECT_TRUE(processEventsUntil([this] { return requests("getUserList").size() == 1; }));
        EXPECT_TRUE(processEventsUntil([&] { return rowOf(newPhone) && !std::ranges::count(leftRows, rowOf(newPhone)); }));
        return page;
    }

    // Gives null when the number is not listed. A reload replaces the rows, so the tests ask again
    // after each step that may reload instead of keeping the pointer.
    UserRow *rowOf(const QString &phone) const
    {
        for (UserRow *row : page->rows()) {
            // Rows of an older list are hidden until they are deleted.
            if (row->member().phone() == phone && !row->isHidden())
                return row;
        }
        return nullptr;
    }

    template<class Dialog>
    Dialog *dialog(const QString &tag) const
    {
        // Content of another type also gives null, so callers check the result before using it.
        return qobject_cast<Dialog *>(DialogHost::instance()->content(tag));
    }

    // Types the administrator password into the open password dialog and confirms with Return.
    CommonAdminPwdVerifyDialog *enterAdminPassword(const QString &password)
    {
        // Returns the dialog so that the caller can read its error label. A missing dialog is
        // reported with ADD_FAILURE and null, since a function that returns a value cannot use the
        // ASSERT macros.
        auto *verify = dialog<CommonAdminPwdVerifyDialog>(CommonAdminPwdVerifyDialog::kTag);
        if (!verify) {
            ADD_FAILURE() << "no password dialog";
            return nullptr;
        }
        verify->field()->setText(password);
        QTest::keyClick(verify->field()->input(), Qt::Key_Return);
        return verify;
    }

    // The password dialog closes once the device has taken the password.
    static bool passwordDialogClosed()
    {
        // Counts only dialogs with the password tag, so a removal dialog below or a success dialog
        // that follows does not disturb the wait.
        return processEventsUntil([] { return DialogHost::instance()->openCount(CommonAdminPwdVerifyDialog::kTag) == 0; });
    }

    // The shown widget of a kind (and object name) among the dialogs.
    template<class Widget>
    static Widget *visible(const QString &name = {})
    {
        // Searches the widgets of the whole application and takes the first match. Where several
        // of a kind can be shown at once, the object name has to tell them apart.
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *candidate = qobject_cast<Widget *>(widget);
            if (candidate && candidate->isVisible() && (name.isEmpty() || candidate->objectName() == name))
                return candidate;
        }
        return nullptr;
    }

    // The number must be listed, as the row is used without a check. The result is null when the
    // click opened no removal dialog.
    CancelAccountDialog *openRemoval(const QString &phone)
    {
        rowOf(phone)->removeButton()->click();
        return visible<CancelAccountDialog>();
    }

    void tapStatus(const QString &phone)
    {
        UserRow *row = rowOf(phone);
        ASSERT_NE(row, nullptr);
        // A row just built by a reload may not be shown yet, so the click waits for its chip. A
        // failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(processEventsUntil([row] { return row->statusWidget()->isVisible(); }));
        QTest::mouseClick(row->statusWidget(), Qt::LeftButton);
    }

    // Chooses the offered state in the chip's popup.
    void chooseStatusOption()
    {
        ASSERT_TRUE(processEventsUntil(
            [] { return DialogHost::instance()->openCount(StatusWidget::kPopupTag) == 1; }));
        // Takes the first button in the popup, which is enough because the popup offers the one
        // state the user can change to.
        DialogHost::instance()->content(StatusWidget::kPopupTag)->findChild<QAbstractButton *>()->click();
    }

    // The code has to be set before send(), which then issues it, so that the login can name it
    // without reading a message. The password is left empty and the code travels in the options.
    // The last check secures what the tests build on: the repository knows that this sign-in was
    // made by code.
    void signInWithPhoneCode()
    {
        fixture::PhoneCodeBook &codes = sdk.nas().portal().phoneCodes();
        codes.setNextCode(u"135790"_s);
        ASSERT_EQ(codes.send(ownerPhone, sdk.nas().portal().server().clock().now()),
                  fixture::PhoneCodeBook::Sending::Sent);
        LoginOptions options;
        options.nasSn = sdk.nas().device().state().serial();
        options.svrmodeCaptcha = u"135790"_s;
        options.svrmodeDomain = sdk.nas().portalHost();
        const auto reply = await(sdk.repository().login(ownerPhone, QString(), options));
        ASSERT_TRUE(reply.status());
        ASSERT_TRUE(await(sdk.repository().isCaptchaLogin()));
    }

    void signInAsMember()
    {
        LoginOptions options;
        options.nasSn = sdk.nas().device().state().serial();
        ASSERT_TRUE(await(sdk.repository().login(memberPhone, NasUser::md5sum(memberPassword), options)).status());
        // A good reply is not taken as the end of the sign-in; the tests go on only once the
        // repository itself reports it.
        ASSERT_TRUE(processEventsUntil([this] { return sdk.repository().isLogin(); }));
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    static inline QWidget *window = nullptr;
    // Turns null by itself if the page is deleted by other means, such as with its parent, so
    // TearDown() cannot delete it twice.
    QPointer<UserControlPage> page;
};

TEST_F(UserManagement, ListsOrdinaryUsersWithRemarkOrNameAndTheDisableNotes)
{
    // The notes follow the page's clock, the fixture's virtual one.
    fixture::DeviceState &state = sdk.nas().device().state();
    const QDateTime now = toLocalDateTime(sdk.clock().now());
    // Three days back is past the waiting period and gives the note that the account can be
    // deleted; one hour back leaves one day to wait.
    for (const auto &[phone, forbidTime] : {std::pair{disabledPhone, now.addDays(-3)}, std::pair{recentPhone, now.addSecs(-3600)}}) {
        fixture::DeviceUser user = *state.user(phone);
        user.forbidTime = forbidTime;
        // Adding a number the device already has replaces that entry, which is why four rows are
        // expected below and not six.
        state.addUser(user);
    }
    sdk.signIn();
    openPage();
    ASSERT_EQ(page->rows().size(), 4u); // the owner is listed by the device, never here
    EXPECT_EQ(rowOf(memberPhone)->name(), u"Bob"_s);
    EXPECT_EQ(rowOf(disabledPhone)->name(), u"Aunt"_s);
    const auto note = [this](const QString &phone) { return UserRow::disableNote(rowOf(phone)->member()); };
    EXPECT_EQ(note(disabledPhone), u"    Can delete account"_s);
    EXPECT_EQ(note(recentPhone), u"    Remaining 1 day, can delete account"_s);
    EXPECT_EQ(note(memberPhone), QString());
    EXPECT_EQ(note(newPhone), QString());
    EXPECT_EQ(rowOf(newPhone)->statusWidget()->statusText(), u"Inactive"_s);
    EXPECT_EQ(rowOf(recentPhone)->statusWidget()->statusText(), u"Disabled state"_s);

    // Every state shows whole in its chip, and the chips of all rows line up, in both languages.
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(language.toStdString());
        // The loop ends in Chinese; SetUp() brings English back for the next test.
        setLanguage(language);
        // Lets the rows take in the new language and lay themselves out before anything is
        // measured.
        QCoreApplication::processEvents();
        // A text wider than the contents of its label would be cut off. The row of recentPhone is
        // the common reference, so equal widths against it mean equal widths among all rows.
        for (UserRow *row : page->rows()) {
            const QLabel *text = row->statusWidget()->findChild<QLabel *>();
            EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width()) << text->text().toStdString();
            EXPECT_EQ(row->statusWidget()->width(), rowOf(recentPhone)->statusWidget()->width());
        }
    }
}

TEST_F(UserManagement, RemarkNeedsTwoCharactersAndShowsWithoutReload)
{
    sdk.signIn();
    openPage();
    QTest::mouseClick(rowOf(memberPhone), Qt::LeftButton, {}, QPoint(300, 20));
    auto *editor = dialog<RemarkDialog>(RemarkDialog::kTag);
    ASSERT_NE(editor, nullptr);

    // One character is just below the minimum: the dialog stays open and nothing is sent. The two
    // characters used further down are the shortest remark accepted.
    editor->field()->setText(u"Z"_s);
    editor->okButton()->click();
    EXPECT_EQ(toast(), u"Remark must be 2-16 characters"_s);
    EXPECT_EQ(DialogHost::instance()->openCount(RemarkDialog::kTag), 1);
    EXPECT_TRUE(requests("modifyUserMemo").isEmpty());
    flushToasts();

    editor->field()->setText(u"Zo"_s);
    editor->okButton()->click();
    // The row is looked up on every pass and checked for null first, as the lookup may find none
    // while the page updates.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(memberPhone) && rowOf(memberPhone)->name() == u"Zo"_s; }));
    EXPECT_EQ(toast(), u"Remark modification successful"_s);
    EXPECT_EQ(DialogHost::instance()->openCount(RemarkDialog::kTag), 0);
    const auto sent = requests("modifyUserMemo");
    ASSERT_EQ(sent.size(), 1);
    // The body has no password field: unlike disabling or removing a user, a remark is changed
    // without the administrator password.
    EXPECT_EQ(sent[0].body, R"({"phone_no":"13900000002","memo":"Zo"})");
    // Still the single request made by openPage(), so the new name reached the row without loading
    // the list again.
    EXPECT_EQ(requests("getUserList").size(), 1);
    EXPECT_EQ(sdk.nas().device().state().user(memberPhone)->memo, u"Zo"_s);
}

TEST_F(UserManagement, StatusChangesSendTheAdministratorPasswordAndTheDeviceChecksIt)
{
    sdk.signIn();
    openPage();

    // An empty password and a wrong one stay in the dialog with the reason.
    tapStatus(memberPhone);
    chooseStatusOption();
    // The dialog itself refuses an empty password, so no request goes out, and it stays open for
    // the next attempts.
    CommonAdminPwdVerifyDialog *verify = enterAdminPassword(QString());
    ASSERT_NE(verify, nullptr);
    EXPECT_TRUE(verify->error()->isVisible());
    EXPECT_EQ(verify->error()->text(), u"Please enter the administrator password"_s);
    EXPECT_TRUE(requests("forbidUser").isEmpty());

    enterAdminPassword(u"wrong-pass1"_s);
    // The error label is already visible from the empty attempt, so visibility alone would end
    // this wait too early. The changed text together with the vanished loading indicator marks the
    // device's answer.
    ASSERT_TRUE(processEventsUntil([&] {
        return !DialogHost::instance()->isLoading() && verify->error()->text() == u"Invalid password"_s;
    }));
    EXPECT_TRUE(verify->error()->isVisible());
    EXPECT_EQ(DialogHost::instance()->openCount(CommonAdminPwdVerifyDialog::kTag), 1);
    EXPECT_FALSE(toast().has_value());
    EXPECT_EQ(rowOf(memberPhone)->statusWidget()->status(), StatusWidget::kNormal);

    // The right one, in the same dialog.
    enterAdminPassword(ownerPassword);
    ASSERT_TRUE(processEventsUntil([] { return DialogHost::instance()->openCount(u"normalDialog"_s) == 1; }));
    EXPECT_TRUE(passwordDialogClosed());
    const auto forbids = requests("forbidUser");
    // The wrong and the right password each caused one request, the empty one none; entry 1 is
    // therefore the accepted call.
    ASSERT_EQ(forbids.size(), 2);
    EXPECT_EQ(forbids[1].body, (uR"({"phone_no":"13900000002","pwd_md5":")"_s + md5(ownerPassword) + u"\"}"_s).toUtf8());
    // The chip turns at once; the page then reloads the list.
    EXPECT_EQ(rowOf(memberPhone)->statusWidget()->status(), StatusWidget::kDisabled);
    // The row is looked up anew on each pass because the reload replaces it; member() holds the
    // listed data and not what the chip shows ahead of it.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(memberPhone)->member().status() == StatusWidget::kDisabled; }));
    EXPECT_EQ(rowOf(memberPhone)->statusWidget()->statusText(), u"Disabled state"_s);
    EXPECT_FALSE(DialogHost::instance()->isLoading());
    // Closed here because the check after re-enabling expects no dialog with this tag at all.
    DialogHost::instance()->dismiss(u"normalDialog"_s);

    // Re-enabling shows no dialog.
    tapStatus(memberPhone);
    chooseStatusOption();
    enterAdminPassword(ownerPassword);
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(memberPhone)->member().status() == StatusWidget::kNormal; }));
    EXPECT_EQ(rowOf(memberPhone)->statusWidget()->statusText(), u"Normal state"_s);
    EXPECT_EQ(requests("deForbidUser")[0].jsonBody()["pwd_md5"], md5(ownerPassword).toStdString());
    EXPECT_EQ(DialogHost::instance()->openCount(u"normalDialog"_s), 0);

    // A user to be activated ignores taps.
    tapStatus(newPhone);
    // Gives a popup the chance to open, so that the count of zero below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(DialogHost::instance()->openCount(StatusWidget::kPopupTag), 0);
}

TEST_F(UserManagement, AStatusChangeGoesOutWhenTheListReloadsWhileThePasswordIsTyped)
{
    sdk.signIn();
    openPage();
    tapStatus(memberPhone);
    chooseStatusOption();
    // Watches the very row that was tapped. The list is then loaded through the repository, and
    // the test goes on only when that row has been destroyed, so the password is confirmed with
    // the origin of the change gone.
    const QPointer<UserRow> tappedRow = rowOf(memberPhone);
    await(sdk.repository().getUserList());
    ASSERT_TRUE(processEventsUntil([&] { return tappedRow.isNull(); }));

    enterAdminPassword(ownerPassword);
    ASSERT_TRUE(processEventsUntil([] { return DialogHost::instance()->openCount(u"normalDialog"_s) == 1; }));
    const auto forbids = requests("forbidUser");
    // Exactly one call with the right number shows that the pending change did not depend on the
    // deleted row.
    ASSERT_EQ(forbids.size(), 1);
    EXPECT_EQ(forbids[0].jsonBody()["phone_no"], memberPhone.toStdString());
    // The page reloads and the rebuilt row shows the change.
    EXPECT_TRUE(processEventsUntil([this] { return rowOf(memberPhone)->member().status() == StatusWidget::kDisabled; }));
    EXPECT_EQ(rowOf(memberPhone)->statusWidget()->statusText(), u"Disabled state"_s);
}

TEST_F(UserManagement, RemovalAsksForThePasswordAndFollowsTheDeviceRules)
{
    sdk.signIn();
    openPage();
    // Walks the whole way for one account: removal dialog, its confirm button, password dialog.
    // The ASSERT macros leave only the lambda, so the checks after each call still run.
    const auto removeWith = [this](const QString &phone, const QString &password) {
        CancelAccountDialog *removal = openRemoval(phone);
        ASSERT_NE(removal, nullptr);
        removal->confirmButton()->click();
        ASSERT_TRUE(processEventsUntil(
            [] { return DialogHost::instance()->openCount(CommonAdminPwdVerifyDialog::kTag) == 1; }));
        enterAdminPassword(password);
        // Holds for refused removals as well: the password was right, so its dialog closes, and
        // the device's reason arrives as a toast.
        EXPECT_TRUE(passwordDialogClosed());
    };

    removeWith(memberPhone, ownerPassword);
    ASSERT_TRUE(processEventsUntil([this] { return toast().has_value(); }));
    EXPECT_EQ(toast(), u"Before deleting, please disable the user first"_s);
    flushToasts();

    // This account is disabled, so the first rule is met, but its waiting period has only begun.
    removeWith(recentPhone, ownerPassword);
    ASSERT_TRUE(processEventsUntil([this] { return toast().has_value(); }));
    EXPECT_EQ(toast(), u"Disable period not reached"_s);
    EXPECT_NE(rowOf(recentPhone), nullptr);
    flushToasts();

    removeWith(disabledPhone, ownerPassword);
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(disabledPhone) == nullptr; }));
    EXPECT_EQ(sdk.nas().device().state().user(disabledPhone), nullptr);
    const auto removals = requests("removeUser");
    // All three attempts reached the device, including the two refused ones, so it is the device's
    // answer that decides and not a check in the page.
    ASSERT_EQ(removals.size(), 3);
    for (const auto &request : removals)
        EXPECT_EQ(request.jsonBody()["pwd_md5"], md5(ownerPassword).toStdString());
    EXPECT_FALSE(DialogHost::instance()->isLoading());
    EXPECT_EQ(DialogHost::instance()->openCount(), 0);
}

TEST_F(UserManagement, WrongPasswordKeepsTheRemovalOpenForAnotherTry)
{
    sdk.signIn();
    openPage();
    CancelAccountDialog *removal = openRemoval(disabledPhone);
    ASSERT_NE(removal, nullptr);
    removal->confirmButton()->click();
    ASSERT_TRUE(processEventsUntil(
        [] { return DialogHost::instance()->openCount(CommonAdminPwdVerifyDialog::kTag) == 1; }));
    CommonAdminPwdVerifyDialog *verify = enterAdminPassword(u"wrong-pass1"_s);
    ASSERT_NE(verify, nullptr);
    // The password dialog is new here, so a visible error can only come from this attempt. The
    // status test above, which reuses its dialog, has to compare the text as well.
    ASSERT_TRUE(processEventsUntil([&] { return !DialogHost::instance()->isLoading() && verify->error()->isVisible(); }));
    EXPECT_EQ(verify->error()->text(), u"Invalid password"_s);
    EXPECT_TRUE(removal->isVisible());
    EXPECT_NE(rowOf(disabledPhone), nullptr);

    // Typed into the same password dialog. It completes the removal that is still pending, so the
    // removal dialog need not be confirmed again.
    enterAdminPassword(ownerPassword);
    EXPECT_TRUE(passwordDialogClosed());
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(disabledPhone) == nullptr; }));
    EXPECT_EQ(DialogHost::instance()->openCount(), 0);
    EXPECT_FALSE(toast().has_value());
}

TEST_F(UserManagement, AfterAPhoneCodeSignInChangesGoOutAtOnceWithoutPassword)
{
    signInWithPhoneCode();
    openPage();

    // No option is chosen afterwards: following a sign-in by code the tap itself sends the change,
    // with neither the popup nor the password dialog in between.
    tapStatus(memberPhone);
    ASSERT_TRUE(processEventsUntil([] { return DialogHost::instance()->openCount(u"normalDialog"_s) == 1; }));
    EXPECT_EQ(DialogHost::instance()->openCount(CommonAdminPwdVerifyDialog::kTag), 0);
    ASSERT_EQ(requests("forbidUser").size(), 1);
    // The exact body shows that the password field is left out altogether, not sent empty.
    EXPECT_EQ(requests("forbidUser")[0].body, R"({"phone_no":"13900000002"})");
    DialogHost::instance()->dismiss(u"normalDialog"_s);

    // This account was not activated yet, and the device removes it directly; the rule about
    // disabling first, which stops a normal user's removal, does not hold it up.
    CancelAccountDialog *removal = openRemoval(newPhone);
    ASSERT_NE(removal, nullptr);
    removal->confirmButton()->click();
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(newPhone) == nullptr; }));
    EXPECT_EQ(requests("removeUser")[0].body, R"({"phone_no":"13900000005"})");
    EXPECT_EQ(DialogHost::instance()->openCount(), 0);
}

// The note on the number of accounts opens above the help icon of the title.
TEST_F(UserManagement, NewAccountHelpOpensAboveItsIcon)
{
    sdk.signIn();
    openPage();
    page->newUserButton()->click();
    auto *form = dialog<CreateNewAccountWidget>(CreateNewAccountWidget::kTag);
    ASSERT_NE(form, nullptr);
    QWidget *help = form->helpIcon();
    // The form has only just opened; its layout has to settle before the pointer rests on the icon
    // and positions are compared.
    QCoreApplication::processEvents();
    restPointerOn(help);
    QLabel *tip = shownToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->text().startsWith(u"The device does not limit the number of accounts"_s));
    // Both values are in global coordinates. The lower edge of the note may meet the upper edge of
    // the icon but not pass it.
    EXPECT_LE(tip->geometry().bottom(), help->mapToGlobal(QPoint(0, 0)).y());
    // Sent by hand, so that the note closes without depending on where the real pointer moves.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(help, &leave);
    EXPECT_EQ(shownToolTip(), nullptr);
}

TEST_F(UserManagement, NewAccountIsCheckedBeforeItIsSent)
{
    sdk.signIn();
    openPage();
    page->newUserButton()->click();
    auto *form = dialog<CreateNewAccountWidget>(CreateNewAccountWidget::kTag);
    ASSERT_NE(form, nullptr);
    // Chinese numbers without choosing a region first, as on the sign-in page.
    EXPECT_EQ(form->phoneField()->phoneNumber().countryCode, u"+86"_s);

    // One filling of the form and the message it has to give. Where several rules are broken, the
    // message shows which one is checked first, so the order of the checks is tested too.
    struct Case
    {
        QString phone;
        QString password;
        QString confirmation;
        QString toast;
    };
    // The sixth case has a confirmation of five characters, which also differs from the password:
    // the length message wins, and the mismatch shows only once both have six characters.
    const Case cases[] = {
        {QString(), u"abc123"_s, u"abc123"_s, u"Phone number cannot be empty"_s},
        {u"12345"_s, u"abc123"_s, u"abc123"_s, u"Please enter a valid phone number."_s},
        {u"13900000006"_s, QString(), u"abc123"_s, u"The password cannot be empty"_s},
        // A five-character password is refused before the confirmation is looked at.
        {u"13900000006"_s, u"abc12"_s, QString(), u"Password cannot be less than 6 characters."_s},
        {u"13900000006"_s, u"abcdef"_s, u"abcdef"_s, u"Must include both numbers and letters"_s},
        {u"13900000006"_s, u"abc123"_s, u"abc12"_s, u"Password cannot be less than 6 characters."_s},
        {u"13900000006"_s, u"abc123"_s, u"abc124"_s, u"Passwords entered do not match"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        form->phoneField()->input()->setText(c.phone);
        form->passwordField()->setText(c.password);
        form->confirmationField()->setText(c.confirmation);
        form->okButton()->click();
        EXPECT_EQ(toast(), c.toast);
        // Without this the toast of one case would still be showing when the next case reads its
        // own.
        flushToasts();
    }
    EXPECT_TRUE(requests("addUser").isEmpty());

    // An account that exists is refused by the device; the form keeps its input.
    form->phoneField()->input()->setText(u"13900000002"_s);
    form->remarkField()->setText(QString());
    form->passwordField()->setText(u"abc123"_s);
    form->confirmationField()->setText(u"abc123"_s);
    form->okButton()->click();
    // Earlier messages could be read right after the click, as the form gave them itself. This one
    // comes with the device's reply and has to be waited for.
    ASSERT_TRUE(processEventsUntil([this] { return toast().has_value(); }));
    EXPECT_EQ(toast(), u"User already exists"_s);
    EXPECT_EQ(form->phoneField()->input()->text(), u"13900000002"_s);
    flushToasts();
}

TEST_F(UserManagement, NewAccountIsListedThenShownOnceAndCopiedOnlyOnRequest)
{
    sdk.signIn();
    openPage();
    // A known text as a marker: finding it unchanged later proves that creating the account did
    // not touch the clipboard.
    QGuiApplication::clipboard()->setText(u"untouched"_s);
    page->newUserButton()->click();
    auto *form = dialog<CreateNewAccountWidget>(CreateNewAccountWidget::kTag);
    ASSERT_NE(form, nullptr);
    form->phoneField()->setCountry(u"CN"_s);
    form->phoneField()->input()->setText(u"13900000006"_s);
    form->passwordField()->setText(u"abc123"_s);
    form->confirmationField()->setText(u"abc123"_s);
    form->okButton()->click();
    ASSERT_TRUE(processEventsUntil([] { return DialogHost::instance()->openCount(CreateNewAccountWidget::kTag) == 0; }));

    const auto sent = requests("addUser");
    ASSERT_EQ(sent.size(), 1);
    // The number is sent with its country code and the password only as its hash, while the
    // success view below shows the number as typed and the password in plain text.
    EXPECT_EQ(sent[0].body, (uR"({"phone_no":"+8613900000006","pwd_md5":")"_s + md5(u"abc123"_s) +
                             uR"(","memo":""})"_s).toUtf8());
    // Listed before the success view shows, with the complete number.
    EXPECT_NE(rowOf(u"+8613900000006"_s), nullptr);
    EXPECT_EQ(DialogHost::instance()->openCount(), 1);
    QWidget *success = visible<QFrame>(u"accountCreated"_s);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->findChild<QLabel *>(u"accountText"_s)->text(), u"Phone NO.: 13900000006\n\nPassword: abc123"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"untouched"_s);

    success->findChild<QToolButton *>(u"copyAccount"_s)->click();
    // The opening is spelled out to check the number and password in it. What follows the first
    // "Click " is cut from an invitation built with empty values, so the test need not repeat that
    // part.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"Your QuelbarVexor account has been activated.\nPhone number: 13900000006\nPassword: abc123\nClick "_s +
                  CreateNewAccountWidget::invitationText(QString(), QString(), false).section(u"Click "_s, 1));
    EXPECT_EQ(toast(), u"Copy successfully"_s);
}

TEST_F(UserManagement, TheDeviceRefusesOrdinaryUsers)
{
    // The calls go straight to the device interface, not through a page. The removal even carries
    // the member's own correct password, so the refusal comes from the role and not from a wrong
    // password.
    signInAsMember();
    const auto reply = await(NasUser::addUser(u"13900000007"_s, md5(u"abc123"_s), QString()));
    EXPECT_FALSE(reply.status());
    EXPECT_EQ(reply.msg(), u"MSG_PERMISSION_ERR"_s);
    const auto removal = await(NasUser::removeUser(newPhone, md5(memberPassword)));
    EXPECT_EQ(removal.msg(), u"MSG_PERMISSION_ERR"_s);
    EXPECT_NE(sdk.nas().device().state().user(newPhone), nullptr);
}

TEST_F(UserManagement, SettingsHomeShowsAdministratorPagesOnlyToAdministrators)
{
    const auto labels = [](SettingHomePage &home) {
        QStringList list;
        for (setting::SideItem *item : home.menu()->entries())
            list << item->label();
        return list;
    };
    // Stands in for the hosted pages, whose contents do not matter here; only the menu and the
    // pages built by the settings home itself are looked at.
    const auto stub = [] { return new QWidget; };
    const SettingHostedPages hosted{stub, stub, stub, stub};

    signInAsMember();
    {
        // The block ends the life of this home before the member signs out, so it does not live
        // through the change of user.
        SettingHomePage home(sdk.repository(), hosted);
        EXPECT_EQ(labels(home), (QStringList{u"My account"_s, u"Language"_s, u"Sharing Services"_s, u"Network Setting"_s}));
        EXPECT_EQ(home.selectedIndex(), 0);
        // Entry 1 is Language for a member but User mgr for an administrator, since the positions
        // shift with the entries left out.
        home.select(1);
        EXPECT_NE(qobject_cast<LanguagePage *>(home.pages()->currentWidget()), nullptr);
        EXPECT_TRUE(home.menu()->entries()[1]->isSelected());
        EXPECT_FALSE(home.menu()->entries()[0]->isSelected());
    }
    await(sdk.repository().logout());
    sdk.signIn();
    // The entries depend on the role, so the repository has to know it before the home is built.
    ASSERT_TRUE(processEventsUntil([this] { return sdk.repository().isAdminUser(); }));
    SettingHomePage home(sdk.repository(), hosted);
    EXPECT_EQ(labels(home), (QStringList{u"My account"_s, u"User mgr"_s, u"Device mgr"_s, u"Language"_s,
                                         u"Sharing Services"_s, u"Network Setting"_s}));
    home.select(1);
    EXPECT_NE(qobject_cast<UserControlPage *>(home.pages()->currentWidget()), nullptr);
}

// A page of the settings is built when its entry is first selected, after the
// settings route was built: it builds under that route, so the controller it
// registers is the route's and goes with it, not at the end of the run.
TEST_F(UserManagement, ASettingsPageBuiltLaterRegistersUnderTheSettingsRoute)
{
    // A type local to this test, so no other registration in the shared locator can be mistaken
    // for it.
    struct TabController
    {
    };
    const auto registering = [] {
        Locator::instance().put(std::make_unique<TabController>());
        return new QWidget;
    };
    const auto stub = [] { return new QWidget; };
    const SettingHostedPages hosted{stub, stub, registering, stub};
    signInAsMember();
    Locator &locator = Locator::instance();
    // Only the address matters: it serves as the key of the route, and the value is not read.
    const int route = 0;
    std::optional<SettingHomePage> home;
    {
        // The scope ends with this block, before the page is selected. The later registration can
        // therefore come under the route only if the settings home kept the owner it was built
        // under.
        const Locator::Scope building(locator, &route);
        home.emplace(sdk.repository(), hosted);
    }
    // For a member the entries are My account, Language, Sharing Services, so index 2 calls the
    // third factory, the one that registers the controller.
    home->select(2); // "Sharing Services"
    EXPECT_EQ(locator.ownerOf<TabController>(), &route);

    endRoute(locator, &route, home);
    EXPECT_FALSE(locator.isRegistered<TabController>());
    locator.remove<TabController>(); // left for the run where it was not the route's
}

TEST_F(UserManagement, ChoosingALanguageSwitchesEveryTextAndStoresIt)
{
    // The store has to be ready before getString() is used on it below.
    await(SpUtil::getInstance());
    LanguagePage languages;
    ASSERT_EQ(languages.rows().size(), 2u);
    EXPECT_TRUE(languages.rows()[0]->isChecked());

    languages.rows()[1]->click();
    const auto &setting = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::setting);
    // Read in two places, the settings module and the runtime as a whole, because a switch that
    // reached only one would leave part of the texts in the old language.
    EXPECT_EQ(setting.currentLocale(), nas::i18n::AppLocale::zhCn);
    EXPECT_EQ(nas::i18n::LocaleRuntime::instance().currentLocale(), nas::i18n::AppLocale::zhCn);
    EXPECT_TRUE(languages.rows()[1]->isChecked());
    EXPECT_FALSE(languages.rows()[0]->isChecked());
    // Storing may finish after the click has returned, so the value is waited for instead of read
    // once.
    EXPECT_TRUE(processEventsUntil([] { return SpUtil::getString(u"language"_s) == u"zh_CN"_s; }));

    // Switching back checks the other direction and leaves English as the stored language.
    languages.rows()[0]->click();
    EXPECT_TRUE(languages.rows()[0]->isChecked());
    EXPECT_TRUE(processEventsUntil([] { return SpUtil::getString(u"language"_s) == u"en"_s; }));
}

} // namespace

namespace {

// Set means that no account exists yet and leads to addSambaAccount; changed needs an existing one
// and leads to updateSambaPassword.
enum class SambaPassword { untouched, set, changed };

// A settings page chosen in the side menu and what the user starts on it once
// it has loaded: the calls held are those the page makes on opening, or those
// of what was started.
struct SettingsVisit
{
    QString entry;
    // Paths of the calls held back while the settings close; an entry may end in * to cover a
    // whole group.
    QStringList held;
    SambaPassword password = SambaPassword::untouched;
};

// Covers the calls of all three pages, so each visit can use the same list whichever page it
// opens.
const QStringList openingCalls{u"/hollvue/user/getUserList"_s, u"/hollvue/filesvr/*"_s, u"/hollvue/network/*"_s};

const SettingsVisit settingsVisits[] = {
    {u"User mgr"_s, openingCalls},
    {u"Sharing Services"_s, openingCalls},
    {u"Network Setting"_s, openingCalls},
    {u"Sharing Services"_s, {u"/hollvue/filesvr/addSambaAccount"_s}, SambaPassword::set},
    {u"Sharing Services"_s, {u"/hollvue/filesvr/updateSambaPassword"_s}, SambaPassword::changed},
};

// Finds the confirm button by its role and not by its text, and gives null when the dialog has no
// default button.
QPushButton *defaultButtonOf(const QWidget *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isDefault())
            return button;
    }
    return nullptr;
}

// Sets or changes the Samba password as the user does: the page's button,
// the password typed, the dialog's confirm button.
void startSambaPasswordOn(SettingHomePage &home, DialogHost &host, SambaPassword password)
{
    auto *samba = home.findChild<SambaPage *>();
    ASSERT_NE(samba, nullptr);
    const SambaSdk &service = samba->sharingServiceSdk();
    // The same button serves both cases, so the account state has to be loaded before the click.
    // For a change the wait asks for an existing account, for a first password for none; in both
    // cases the service must be running and the indicator gone.
    const bool hasAccount = password == SambaPassword::changed;
    ASSERT_TRUE(processEventsUntil(
        [&] { return service.isStart() && service.isAccountStart() == hasAccount && !host.isLoading(); }));
    QTest::mouseClick(samba->passwordButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<InputDialog *>(host.content(u"inputDialog"_s));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field()->input(), u"new-samba-pass"_s);
    QPushButton *confirm = defaultButtonOf(dialog);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
}

// The settings' pages that load from the device (user management, sharing
// services, network), each chosen with a click in the side menu, and the
// settings closed by the mouse's back button (or, while the loading indicator
// holds it, as a sign-out closes them) while what the page asked on opening,
// or the Samba password being set or changed, is on its way: the late answers
// touch nothing of them, nor leave the window covered or the back action held.
class SettingsClosedWhileLoading : public UserManagement, public ::testing::WithParamInterface<CloseWhen>
{
};

TEST_P(SettingsClosedWhileLoading, LeaveNothingForTheRepliesToTouch)
{
    sdk.signIn();
    ASSERT_TRUE(processEventsUntil([this] { return sdk.repository().isAdminUser(); }));
    UserRepository &users = sdk.repository();
    const auto stub = [] { return new QWidget; };
    // The order of the factories matters: the third belongs to Sharing Services and the fourth to
    // Network Setting. Both build real pages, as their requests are what the test holds back.
    const SettingHostedPages hosted{
        stub, stub, [&users] { return new ContainerBorderRadiusWidget(new SambaPage(users, SambaCopy::settings)); },
        [&users] { return new ContainerBorderRadiusWidget(new NetworkSettingPage(users)); }};
    RouteTable table;
    // The settings route is nested below the home route, which makes its full path /home/setting
    // and leaves /home beneath it when it closes.
    table.add(RouteEntry{u"/home"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
                         {RouteEntry{u"/setting"_s, [&](const RouteSettings &) { return new SettingHomePage(users, hosted); }}}});
    auto *navigator = new Navigator(table, Locator::instance(), window);
    navigator->resize(window->size());
    navigator->QWidget::show();
    DialogHost *host = DialogHost::of(window);
    host->setPageBack([navigator] { navigator->pop(); });
    navigator->openInitial(u"/home"_s);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    fixture::DeviceSamba &samba = sdk.nas().device().services().samba;
    for (const SettingsVisit &visit : settingsVisits) {
        SCOPED_TRACE(visit.entry.toStdString() + " holding " + visit.held.join(u", "_s).toStdString());
        // The device is shared by all visits, so an account created in one must not decide which
        // way the next one takes.
        samba = fixture::DeviceSamba();
        // With an entry already present the page finds an account and offers the change; without
        // it the same click would set a first password.
        if (visit.password == SambaPassword::changed)
            samba.passwords.insert(u"U1000"_s, u"old-samba-pass"_s);
        // Turns null when the settings page is destroyed, which is how the check after closing
        // tells that it is really gone and not just hidden.
        QPointer<SettingHomePage> home;
        // Takes the calls to hold, the moment to close, and two steps: the first opens the
        // settings and starts the work, the second closes them.
        EXPECT_TRUE(openThenClose(
            visit.held, GetParam(),
            [&] {
                navigator->push(u"/home/setting"_s);
                home = qobject_cast<SettingHomePage *>(navigator->current()->page());
                ASSERT_NE(home, nullptr);
                for (setting::SideItem *item : home->menu()->entries()) {
                    if (item->label() == visit.entry)
                        QTest::mouseClick(item, Qt::LeftButton);
                }
                // Index 0 is the entry selected at the start. If no label matched or the click had
                // no effect, the visit would test the wrong page, and this reports it.
                EXPECT_NE(home->selectedIndex(), 0);
                if (visit.password != SambaPassword::untouched)
                    startSambaPasswordOn(*home, *host, visit.password);
            },
            [&] {
                QTest::mouseClick(window, Qt::BackButton, {}, QPoint(40, 40));
                // A loading indicator holds the back action: the route ends as a sign-out ends it.
                if (navigator->names() != QStringList{u"/home"_s})
                    navigator->popUntilName(u"/home"_s);
            }));
        EXPECT_EQ(home, nullptr);
        EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
        // Neither the loading indicator nor the one of a password being set stays.
        EXPECT_TRUE(processEventsUntil([host] { return !host->isLoading() && host->openCount(u"customLoading"_s) == 0; }, 5s))
            << "the window stays covered";
        // Nor a dialog of the page: the password's goes with it, unanswered.
        EXPECT_EQ(host->openCount(), 0) << "a dialog of the page stays open";
        // Nothing holds the back action: Esc closes what is left open, one at a time, then goes back a page.
        navigator->push(u"/home/setting"_s);
        // Presses once for each open dialog and once more for the page: with none open that is a
        // single Esc, with two open it is three.
        for (int press = host->openCount(); press >= 0; --press)
            QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_EQ(navigator->names(), QStringList{u"/home"_s}) << "the back action is held";
        // Brings the navigator back to the home route even if the check above failed, so one
        // failed visit does not spoil the next.
        navigator->popUntilName(u"/home"_s);
        while (host->isLoading() || host->openCount() > 0)
            host->dismiss();
    }
    samba = fixture::DeviceSamba();
    // The callback holds a plain pointer to the navigator, while the window and its host live on
    // for the next test; it has to be cleared before the navigator is deleted.
    host->setPageBack({});
    delete navigator;
}

// Runs the whole set of visits once for each closing moment, with the moment as part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Moments, SettingsClosedWhileLoading, ::testing::ValuesIn(closeMoments), closeMomentName);

} // namespace

// The sign-in pages on the offscreen platform against the fake device and
// portal: the code, password and verification roads to the main page, and the
// password-reset dialog's checks.
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/login/dialog_reset_pwd_widget.h"
#include "nas_pc/pages/login/login_captcha_view.h"
#include "nas_pc/pages/login/login_forgot_pwd_widget.h"
#include "nas_pc/pages/login/login_form_password.h"
#include "nas_pc/pages/login/login_form_right.h"
#include "nas_pc/pages/login/login_mobile_verification_widget.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "nas_pc/pages/login/nas_list_view_model.h"
#include "nas_core/tests/bold_text_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/spinner.h"
#include "nas_sdk/tests/log_capture.h"
#include "sign_in_rig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// Works the real pages with clicks and key presses. The helpers walk the road up to the device
// list and return null when a step is not reached, so a test has to check the pointer before it
// goes on.
class LoginPagesTest : public ::testing::Test
{
protected:
    Login *openLogin()
    {
        rig.navigator().clearAndPush(u"/login"_s);
        return qobject_cast<Login *>(rig.navigator().current()->page());
    }

    // The device list once it shows the fake's device.
    NasListPage *deviceList()
    {
        // Matches both routes of the list, "/login/nasList" and "/nasList", so the helper serves
        // the sign-in as well as a signed-in account.
        if (!rig.waitFor([this] { return rig.navigator().current()->name().endsWith(u"nasList"); }))
            return nullptr;
        auto *page = qobject_cast<NasListPage *>(rig.navigator().current()->page());
        // The page is there before its devices are. The cards appear once the load has answered,
        // and the fake has one device.
        if (!page || !rig.waitFor([page] { return page->cards().size() == 1; }))
            return nullptr;
        return page;
    }

    void typePhone(CommonIntlPhoneNumWidget *field, const QString &phone)
    {
        // The region comes before the digits, so that the number is checked as a Chinese one
        // whatever the field started with.
        field->setCountry(u"CN"_s);
        QTest::keyClicks(field->input(), phone);
    }

    // The account road up to the device list.
    NasListPage *openListByPassword(Login *login)
    {
        // The click comes first because a panel is built when its tab is shown; currentWidget()
        // would still give the code panel before it.
        QTest::mouseClick(login->form()->tab(LoginSdk::kAccountTab), Qt::LeftButton);
        auto *panel = qobject_cast<LoginFormPassword *>(login->form()->currentWidget());
        if (!panel)
            return nullptr;
        typePhone(panel->phoneField(), ownerPhone);
        QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
        return deviceList();
    }

    // Taps the device's card and confirms the owner's password in the dialog it opens.
    void enterPassword(NasListPage *list)
    {
        QTest::mouseClick(list->cards().first()->actionButton(), Qt::LeftButton);
        QWidget *dialog = rig.host().content(u"inputDialog"_s);
        // ASSERT needs a function without a result, hence the void. When it fails, only this
        // helper ends and the test goes on to its own checks.
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->findChild<MyTextField *>();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field->input(), ownerPassword);
        QTest::keyClick(field->input(), Qt::Key_Return);
    }

    SignInRig rig;
};

TEST_F(LoginPagesTest, CodeRoadReachesTheMainPage)
{
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    // The code panel is the one that the page shows at first, so no tab has to be clicked.
    auto *panel = qobject_cast<LoginCaptchaView *>(login->form()->currentWidget());
    ASSERT_NE(panel, nullptr);
    typePhone(panel->phoneField(), ownerPhone);

    // "Login" without a code asks for one and sends nothing.
    QTest::mouseClick(panel->loginButton(), Qt::LeftButton);
    EXPECT_EQ(rig.takeToasts(), QStringList{t().mine().verificationCodeCannotBeEmpty()});

    QTest::mouseClick(panel->codeField()->codeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([&] { return rig.nas().portal().phoneCodes().sentCode(ownerPhone).has_value(); }));
    const QString code = *rig.nas().portal().phoneCodes().sentCode(ownerPhone);
    // Types three characters too many. The field has to drop the letter and the sign, and also the
    // 7, which is a digit but comes after a complete code.
    QTest::keyClicks(panel->codeField()->input(), code + u"X!7"_s);
    EXPECT_EQ(panel->codeField()->text(), code);
    QTest::mouseClick(panel->loginButton(), Qt::LeftButton);

    NasListPage *list = deviceList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewModel().phoneNo, u"+86"_s + ownerPhone);
    // The code travels to the list as a route argument, and the view model uses it for the sign-in
    // to the device.
    EXPECT_EQ(list->viewModel().captcha, code);
    NasDeviceCard *card = list->cards().first();
    EXPECT_EQ(card->actionButton()->text(), t().login().loginNow());
    // One click is enough on this road: with a verified code no password dialog comes in between.
    QTest::mouseClick(card->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([this] { return rig.homeOpenings() == 1; }));
    EXPECT_EQ(rig.navigator().names(), QStringList{u"/home"_s});
    // The main page can open before the repository has learned of the stored session, so the check
    // reads it once and then waits.
    EXPECT_TRUE(rig.repository().isLogin() || rig.waitFor([this] { return rig.repository().isLogin(); }));
}

TEST_F(LoginPagesTest, PasswordRoadAsksThePasswordPerDevice)
{
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    NasListPage *list = openListByPassword(login);
    ASSERT_NE(list, nullptr);
    enterPassword(list);
    ASSERT_TRUE(rig.waitFor([this] { return rig.homeOpenings() == 1; }));
    // The dialog has to close by itself after a success, or it would lie over the main page.
    EXPECT_EQ(rig.host().openCount(u"inputDialog"_s), 0);
}

TEST_F(LoginPagesTest, TypedPhoneNumberReachesOnlyTheConsoleAndOnlyMasked)
{
    // Set up before the page opens, so that the whole road is in the captured log.
    CapturedLog log;
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    // Captures the console for the password road alone; opening the page is left out.
    testing::internal::CaptureStdout();
    NasListPage *list = openListByPassword(login);
    // Ends the capture before the first ASSERT. If the test stopped earlier, the output of the
    // following tests would be swallowed too.
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_NE(list, nullptr);

    // Proves that debug lines do reach the console. Without it, a silent log would pass the check
    // that the full number is missing.
    EXPECT_NE(console.find("[D] TIME: "), std::string::npos);
    // Only the last four digits stay readable, here 0001; the rest is replaced by the stars.
    EXPECT_NE(console.find("phoneNumber :***0001"), std::string::npos);
    EXPECT_NE(console.find("onSaved phoneNum:***0001"), std::string::npos);
    EXPECT_EQ(console.find(ownerPhone.toStdString()), std::string::npos);
    const QString lines = log.text();
    // The counterpart for the file: a line that must be there shows that the capture works, so the
    // missing phone lines mean something.
    ASSERT_TRUE(lines.contains(u"params :"_s));
    EXPECT_FALSE(lines.contains(u"phoneNumber :"_s)) << "one line per keystroke stays out of the file";
    EXPECT_FALSE(lines.contains(u"onSaved phoneNum:"_s));
    EXPECT_FALSE(lines.contains(ownerPhone));
}

TEST_F(LoginPagesTest, NewDeviceVerificationSignsInWithTheDeviceCode)
{
    // Switched on before the sign-in, since the portal decides about the verification when the
    // password arrives.
    rig.nas().portal().terminals().setCheckNewTerminals(true);
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    // The sign-in page stays under the list in the stack, so this reference remains valid after
    // the list is gone.
    LoginSdk &loginSdk = login->loginSdk();
    NasListPage *list = openListByPassword(login);
    ASSERT_NE(list, nullptr);
    enterPassword(list);
    ASSERT_TRUE(rig.waitFor([&] { return loginSdk.showMobileVerification.value(); }));
    // The list has been removed from the stack, so `list` is not used from here on. The
    // verification is shown by the sign-in page itself.
    ASSERT_TRUE(rig.waitFor([this] { return rig.navigator().names() == QStringList{u"/login"_s}; }));

    auto *steps = login->findChild<LoginMobileVerificationWidget *>();
    ASSERT_NE(steps, nullptr);
    QTest::mouseClick(steps->startButton(), Qt::LeftButton);
    EXPECT_EQ(steps->step.value(), WidgetType::SECOND);
    QTest::mouseClick(steps->codeField()->codeButton(), Qt::LeftButton);
    // The code comes from the device's book, not from the portal's as on the code road.
    ASSERT_TRUE(rig.waitFor([this] { return rig.nas().device().phoneCodes().sentCode(ownerPhone).has_value(); }));
    QTest::keyClicks(steps->codeField()->input(), *rig.nas().device().phoneCodes().sentCode(ownerPhone));
    QTest::mouseClick(steps->okButton(), Qt::LeftButton);
    // Waited for, while the step before was checked at once: this one needs the answer about the
    // code.
    ASSERT_TRUE(rig.waitFor([&] { return steps->step.value() == WidgetType::THIRD; }));
    EXPECT_TRUE(steps->step3Reached.value());
    QTest::mouseClick(steps->loginNowButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([this] { return rig.homeOpenings() == 1; }));
}

TEST_F(LoginPagesTest, EveryPhoneFieldStartsOnChina)
{
    // Checks the value and the text of the chooser, as the field could show one region and use
    // another.
    const auto startsOnChina = [](const CommonIntlPhoneNumWidget *field) {
        return field->phoneNumber().countryCode == u"+86" && field->chooserButton()->text().endsWith(u"+86");
    };
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    auto *code = qobject_cast<LoginCaptchaView *>(login->form()->currentWidget());
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(startsOnChina(code->phoneField()));
    // Each tab builds its panel when shown.
    QTest::mouseClick(login->form()->tab(LoginSdk::kAccountTab), Qt::LeftButton);
    auto *password = qobject_cast<LoginFormPassword *>(login->form()->currentWidget());
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(startsOnChina(password->phoneField()));
    // The temporary dialog lives until the end of this statement, so the pointer to its field is
    // valid during the check.
    EXPECT_TRUE(startsOnChina(LoginForgotPwdWidget().phoneField()));
}

TEST_F(LoginPagesTest, TheSignedInDeviceShowsItsStateInsteadOfAButton)
{
    ASSERT_NE(openLogin(), nullptr); // the session state of the list
    rig.sdk().signIn();
    // An empty text means that the badge or button must not exist. Only the password reset offers
    // a button for the device that is already signed in.
    const struct
    {
        const char *from;
        QString badge, button;
    } cases[] = {
        {"switch", t().mine().connected(), {}},
        {"login", t().mine().connected(), {}},
        {"resetPwd", {}, t().login().resetPassword()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        rig.navigator().push(u"/nasList"_s, QVariantMap{{u"phoneNo"_s, ownerPhone}, {u"captcha"_s, QString()},
                                                         {u"pwd"_s, QString()}, {u"from"_s, QString::fromLatin1(c.from)}});
        NasListPage *list = deviceList();
        ASSERT_NE(list, nullptr);
        NasDeviceCard *card = list->cards().first();
        // A missing badge is read as an empty text, which lets one comparison cover both kinds of
        // row. The same goes for the button below.
        EXPECT_EQ(card->stateBadge() ? card->stateBadge()->text() : QString(), c.badge);
        EXPECT_EQ(card->actionButton() ? card->actionButton()->text() : QString(), c.button);
        // Compares two truth values: the card has no push button at all exactly when the row
        // expects none. This also catches a button that actionButton() does not know of.
        EXPECT_TRUE(card->findChildren<QPushButton *>().isEmpty() == c.button.isEmpty()) << "nothing to press";
        // Takes the list away again, so that the next row waits for its own page and not for the
        // one left open.
        rig.navigator().pop();
    }
    // Looking at the list, whatever its purpose, must not end the session.
    EXPECT_TRUE(rig.repository().isLogin());
}

TEST_F(LoginPagesTest, ReturnSubmitsEachSignInFormWhoseFirstFieldHasTheFocus)
{
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    QWidget *window = login->window();
    auto *codePanel = qobject_cast<LoginCaptchaView *>(login->form()->currentWidget());
    ASSERT_NE(codePanel, nullptr);
    // Asks the window which of its widgets has the focus, which also works when the offscreen
    // window is not the active one.
    EXPECT_EQ(window->focusWidget(), codePanel->phoneField()->input());
    typePhone(codePanel->phoneField(), ownerPhone);
    // Return is pressed in the second field. The toast about the missing code shows that the form
    // was submitted from there too.
    QTest::keyClick(codePanel->codeField()->input(), Qt::Key_Return);
    EXPECT_EQ(rig.takeToasts(), QStringList{t().mine().verificationCodeCannotBeEmpty()});

    // The forgot-password dialog over the account panel.
    QTest::mouseClick(login->form()->tab(LoginSdk::kAccountTab), Qt::LeftButton);
    auto *accountPanel = qobject_cast<LoginFormPassword *>(login->form()->currentWidget());
    ASSERT_NE(accountPanel, nullptr);
    // Waited for, as the focus may reach the new panel's field only after the click has returned.
    EXPECT_TRUE(rig.waitFor([&] { return window->focusWidget() == accountPanel->phoneField()->input(); }));
    accountPanel->forgotPasswordLink()->click();
    auto *forgot = qobject_cast<LoginForgotPwdWidget *>(rig.host().content(LoginForgotPwdWidget::kTag));
    ASSERT_NE(forgot, nullptr);
    CommonIntlPhoneNumWidget *forgotPhone = forgot->phoneField();
    EXPECT_EQ(window->focusWidget(), forgotPhone->input());
    QTest::keyClick(forgotPhone->input(), Qt::Key_Return);
    EXPECT_EQ(rig.takeToasts().size(), 1) << "the empty number is refused";
    // The refused number leaves the dialog open, so Escape is what closes it. The account panel
    // below can then be used again.
    QTest::keyClick(forgotPhone->input(), Qt::Key_Escape);
    EXPECT_EQ(rig.host().openCount(LoginForgotPwdWidget::kTag), 0);

    typePhone(accountPanel->phoneField(), ownerPhone);
    // Return does the work of the next button here and leads to the same list.
    QTest::keyClick(accountPanel->phoneField()->input(), Qt::Key_Return);
    NasListPage *list = deviceList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewModel().from, u"login"_s);
}

TEST_F(LoginPagesTest, WrongDevicePasswordStaysInItsDialogWithTheReason)
{
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    NasListPage *list = openListByPassword(login);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->cards().first()->actionButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<InputDialog *>(rig.host().content(u"inputDialog"_s));
    ASSERT_NE(dialog, nullptr);
    QLineEdit *input = dialog->field()->input();
    EXPECT_EQ(dialog->window()->focusWidget(), input);

    QTest::keyClicks(input, u"wrong-pass"_s);
    QTest::keyClick(input, Qt::Key_Return);
    // Waits for both: the reason in the dialog and the end of the loading state, as the second
    // attempt starts right after.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.host().isLoading() && dialog->error()->isVisible(); }));
    EXPECT_EQ(dialog->error()->text(), nas_core::ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD"_s));
    EXPECT_EQ(rig.host().openCount(u"inputDialog"_s), 1);
    // The reason stands in the dialog, so a toast would say it a second time.
    EXPECT_TRUE(rig.takeToasts().isEmpty());
    EXPECT_EQ(rig.homeOpenings(), 0);

    // keyClicks adds to what is in the field. The sign-in can only succeed if the refused
    // "wrong-pass" no longer stands before the new text.
    QTest::keyClicks(input, ownerPassword);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([this] { return rig.homeOpenings() == 1; }));
    EXPECT_EQ(rig.host().openCount(u"inputDialog"_s), 0);
}

TEST_F(LoginPagesTest, QrCodeTurnsASpinnerUntilItsPictureIsThereAlsoWhileASignOutEnds)
{
    // The sign-in page opens while the signed-out user's row is still there.
    rig.sdk().signIn();
    ASSERT_TRUE(rig.waitFor([this] { return rig.repository().isLogin(); }));
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    login->loginSdk().tabIndex.set(LoginSdk::kQrTab);
    auto *panel = qobject_cast<LoginFormRight *>(login->form()->currentWidget());
    ASSERT_NE(panel, nullptr);
    // isVisibleTo asks whether the spinner would show if the panel did, so the result does not
    // depend on the state of the window.
    EXPECT_TRUE(panel->spinner()->isVisibleTo(panel));
    EXPECT_TRUE(panel->picture()->icon().isNull());

    // The code is only had once the old user is signed out. Until then the panel keeps its spinner
    // and has no picture.
    await(rig.repository().logout());
    ASSERT_TRUE(rig.waitFor([&] { return !panel->picture()->icon().isNull(); }));
    EXPECT_FALSE(panel->spinner()->isVisibleTo(panel));
    EXPECT_FALSE(rig.repository().qrCodeUrl().isEmpty());

    // A code that cannot be had: the panel says so and a tap tries again.
    const QString barcodePath = u"/hollvue/user/getLoginBarcodeInfo"_s;
    // Fails one request only, so that the tap at the end gets a proper answer.
    rig.nas().portal().server().faults().inject(
        barcodePath, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERR"_s)).once());
    // Gives up the code that is on show. Leaving the tab and coming back then asks for a new one
    // and runs into the fault.
    rig.repository().closeQrSignIn();
    login->loginSdk().tabIndex.set(LoginSdk::kCodeTab);
    login->loginSdk().tabIndex.set(LoginSdk::kQrTab);
    // Read again, because the panel is built anew when its tab is shown and the old pointer must
    // not be used.
    panel = qobject_cast<LoginFormRight *>(login->form()->currentWidget());
    EXPECT_TRUE(panel->spinner()->isVisibleTo(panel));
    ASSERT_TRUE(rig.waitFor([&] { return !login->loginSdk().qrCodeLoading(); }));
    EXPECT_FALSE(panel->spinner()->isVisibleTo(panel));
    EXPECT_EQ(panel->picture()->text(), t().mine().loadingFailed());
    QTest::mouseClick(panel->picture(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([&] { return !panel->picture()->icon().isNull(); }));
    // The failure text has to go when the picture arrives, or the two would be shown together.
    EXPECT_TRUE(panel->picture()->text().isEmpty());
}

TEST_F(LoginPagesTest, ResetDialogChecksItsFieldsBeforeSendingAndResetsWithTheDeviceCode)
{
    // Stands alone, without a page. The dialog is given it by reference, so it has to live until
    // the dialog is closed at the end.
    LoginSdk loginSdk(rig.repository());
    const QString serial = rig.nas().device().state().serial();
    const QString phone = u"+86"_s + ownerPhone;
    DialogResetPwdWidget::show(loginSdk, phone, serial);
    auto *dialog = qobject_cast<DialogResetPwdWidget *>(rig.host().content(DialogResetPwdWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        QString code, password, repeated, toast;
    };
    // The rows follow the order of the checks: the code first, then an empty password in either
    // field, then the comparison. In the first row all is empty, yet only the missing code is
    // reported.
    const Case cases[] = {
        {{}, {}, {}, t().login().pleaseEnterVerificationCode()},
        {u"123456"_s, {}, u"abc123"_s, t().login().passwordCannotBeEmpty()},
        {u"123456"_s, u"abc123"_s, {}, t().login().passwordCannotBeEmpty()},
        {u"123456"_s, u"abc123"_s, u"abc124"_s, t().login().twoPasswordDoNotMatch()},
    };
    for (const Case &c : cases) {
        dialog->codeField()->setText(c.code);
        dialog->passwordField()->setText(c.password);
        dialog->repeatField()->setText(c.repeated);
        QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
        EXPECT_EQ(rig.takeToasts(), QStringList{c.toast});
    }
    // Letters only fail the password rule with its own toast; nothing is sent.
    dialog->passwordField()->setText(u"abcdef"_s);
    // Both fields are equal and the code of the last row is still there, so only the rule about
    // the password itself can refuse the form.
    dialog->repeatField()->setText(u"abcdef"_s);
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    EXPECT_EQ(rig.takeToasts().size(), 1);
    // Covers the four rows above as well: not one of the refused forms reached the device.
    EXPECT_TRUE(rig.nas().device().server().log().withPath(u"/hollvue/user/resetPwd"_s).isEmpty());

    // A wrong device code, then the right one.
    QTest::mouseClick(dialog->codeField()->codeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([this] { return rig.host().toasts().current().has_value(); }));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().verificationCodeSentSuccess()});
    // A code has been sent by now, so the device compares this one with it and refuses it. The
    // dialog stays open for another try.
    dialog->codeField()->setText(u"000000"_s);
    dialog->passwordField()->setText(u"newpass1"_s);
    dialog->repeatField()->setText(u"newpass1"_s);
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([this] { return rig.host().toasts().current().has_value(); }));
    EXPECT_EQ(rig.takeToasts().size(), 1);
    EXPECT_EQ(rig.host().openCount(DialogResetPwdWidget::kTag), 1);

    // Only the code is replaced. Both password fields still hold newpass1, since a refusal does
    // not clear them.
    dialog->codeField()->setText(*rig.nas().device().phoneCodes().sentCode(ownerPhone));
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([this] { return rig.host().openCount(DialogResetPwdWidget::kTag) == 0; }));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().resetPasswordSuccess()});
}

// The device list's title and the forgot-password dialog's are bold in both
// languages: the Chinese face has no semi-bold, which would show regular.
TEST_F(LoginPagesTest, TheDeviceListAndForgotPasswordTitlesAreBoldInBothLanguages)
{
    Login *login = openLogin();
    ASSERT_NE(login, nullptr);
    QTest::mouseClick(login->form()->tab(LoginSdk::kAccountTab), Qt::LeftButton);
    auto *accountPanel = qobject_cast<LoginFormPassword *>(login->form()->currentWidget());
    ASSERT_NE(accountPanel, nullptr);
    // The settings are shared by the whole process, not owned by the page, so a language set here
    // outlives the test.
    auto &language = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    for (const QString &tag : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(tag.toStdString());
        // Set before the dialog opens, so that each pass builds its title in the language under
        // test.
        language.setLocaleRaw(tag);
        accountPanel->forgotPasswordLink()->click();
        QWidget *forgot = rig.host().content(LoginForgotPwdWidget::kTag);
        ASSERT_NE(forgot, nullptr);
        auto *title = forgot->findChild<QLabel *>(u"loginDialogTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), t().login().forgotPassword());
        EXPECT_TRUE(drawsBold(title));
        // Closed in each pass, so that the next one opens a new dialog in the other language.
        rig.host().dismiss(LoginForgotPwdWidget::kTag);
    }
    // Back to English for the road to the list, and once more at the end for the tests that
    // follow.
    language.setLocaleRaw(u"en"_s);

    NasListPage *list = openListByPassword(login);
    ASSERT_NE(list, nullptr);
    for (const QString &tag : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(tag.toStdString());
        // Here the list stays open while the language changes, so its title has to follow in
        // place, unlike the dialog that is opened anew.
        language.setLocaleRaw(tag);
        // Looked up in each pass, as the page may replace the label when the language changes.
        auto *title = list->findChild<QLabel *>(u"deviceListTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), t().login().myDevices());
        EXPECT_TRUE(drawsBold(title));
    }
    language.setLocaleRaw(u"en"_s);
}

} // namespace

// Renders the settings home with its language page, the user management page
// and its dialogs in both languages and at both window sizes into PNG files,
// for looking at the result.
// Runs against the fake device in this process; run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/setting/cancel_account_dialog.h"
#include "nas_pc/pages/setting/common_admin_pwd_verify_dialog.h"
#include "nas_pc/pages/setting/create_new_account_widget.h"
#include "nas_pc/pages/setting/remark_dialog.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/status_widget.h"
#include "nas_pc/pages/setting/tools/hosted_placeholders.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_pc/pages/setting/user_row.h"

#include <QCryptographicHash>
#include <QVBoxLayout>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Adds four members that differ in status, used space, memo and forbid time, so that the rows of
// the user list do not all look alike. The times are counted back from the caller's now, here
// three days and one hour, which keeps them in the past whenever the program runs.
void seedMembers(fixture::DeviceState &state, const QDateTime &now)
{
    // The fake device is given the password as the 32 lower-case hex digits of its MD5, not as
    // plain text.
    const QString password = QString::fromLatin1(QCryptographicHash::hash("abc123", QCryptographicHash::Md5).toHex());
    fixture::DeviceUser member{u"13900000002"_s, u"U1001"_s, password, false, u"Bob"_s};
    member.usedMbytes = 52'000;
    state.addUser(member);
    fixture::DeviceUser disabled{u"13900000003"_s, u"U1002"_s, password, false, u"Carol"_s};
    disabled.memo = u"Aunt Carol"_s;
    disabled.status = 10;
    disabled.forbidTime = now.addDays(-3);
    disabled.usedMbytes = 1'200;
    state.addUser(disabled);
    fixture::DeviceUser recent{u"13900000004"_s, u"U1003"_s, password, false, u"Dave"_s};
    recent.status = 10;
    recent.forbidTime = now.addSecs(-3600);
    state.addUser(recent);
    fixture::DeviceUser inactive{u"13900000005"_s, u"U1004"_s, password, false, u"Eve"_s};
    inactive.status = 0;
    state.addUser(inactive);
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);

    ConnectedSdk &sdk = ConnectedSdk::instance();
    // The members are seeded before signing in, so the first list that the page fetches already
    // has them. The SDK's own clock supplies the time, so the forbid times are relative to the
    // same clock.
    seedMembers(sdk.nas().device().state(), toLocalDateTime(sdk.clock().now()));
    sdk.signIn();
    // Signing in finishes through the event loop. Without an administrator the program ends here
    // with code 1 instead of writing pictures of the wrong state.
    if (!processEventsUntil([&sdk] { return sdk.repository().isAdminUser(); })) {
        std::cerr << "the demo administrator did not sign in\n";
        return 1;
    }

    QWidget window;
    window.resize(shotSizes().front());
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *home = new SettingHomePage(sdk.repository(), hostedPlaceholders(), &window);
    layout->addWidget(home);
    window.show();
    // Declared after the window, so it is destroyed before it.
    DialogHost host(&window);

    // Both languages use this one window and home page, so each dialog is dismissed before the
    // next shot and each pass selects its tabs anew.
    shots.forEachLanguage([&](const QString &) {
        const auto shoot = [&](const char *name) { shots.shoot(window, QString::fromLatin1(name)); };
        home->select(1);
        auto *users = qobject_cast<UserControlPage *>(home->page(1));
        // The list arrives asynchronously. Four rows are the seeded members; on a later pass they
        // are usually there already and the wait ends at once.
        processEventsUntil([users] { return users->rows().size() >= 4; });
        shoot("setting_user_control");

        users->newUserButton()->click();
        shoot("setting_new_account");
        host.dismiss(CreateNewAccountWidget::kTag);

        // The success card is built from fixed values and shown directly, without filling in the
        // new account form.
        host.show(CreateNewAccountWidget::successCreateAccountWidget(u"13900000006"_s, u"abc123"_s, false));
        shoot("setting_account_created");
        host.dismiss();

        // This pointer is used for three dialogs. A change of the member list makes the page
        // replace its rows, so the dialogs in between are only shown and dismissed, never
        // confirmed.
        UserRow *row = users->rows().front();
        row->removeButton()->click();
        shoot("setting_remove_user");
        host.dismiss();

        RemarkDialog::show(sdk.repository(), row->member());
        shoot("setting_remark");
        host.dismiss(RemarkDialog::kTag);

        row->statusWidget()->onTap();
        shoot("setting_status_option");
        host.dismiss(StatusWidget::kPopupTag);

        // This check answers each password with an error text, so pressing OK below leads to the
        // refused state. The lambda captures nothing, so the coroutine does not depend on the
        // lambda object staying alive.
        CommonAdminPwdVerifyDialog::show([](QString) -> QCoro::Task<std::optional<QString>> {
            co_return nas_file_manager::i18n::t().mine().passwordInvalid();
        });
        shoot("setting_admin_password");
        qobject_cast<CommonAdminPwdVerifyDialog *>(host.content(CommonAdminPwdVerifyDialog::kTag))->okButton()->click();
        shoot("setting_admin_password_refused");
        host.dismiss(CommonAdminPwdVerifyDialog::kTag);

        home->select(3);
        shoot("setting_language");
    }, nas::i18n::StringModule::setting);
    return shots.finish();
}

// Renders the sign-in pages (the three panels, the verification steps, the
// dialogs and the device list) in both languages and at both window sizes
// into PNG files, against the fake device and portal on loopback. Run it with
// a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_pc/pages/login/dialog_reset_pwd_widget.h"
#include "nas_pc/pages/login/login_forgot_pwd_widget.h"
#include "nas_pc/pages/login/login_form_right.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "sign_in_rig.h"

#include <QPushButton>

#include <iostream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);

    shots.forEachLanguage([&](const QString &language) {
        SignInRig rig;
        // The rig starts in English.
        shots.setLanguage(language);
        QWidget *window = rig.navigator().window();
        const auto shoot = [&](const char *name) {
            shots.shoot(*window, u"login_"_s + QString::fromLatin1(name));
        };
        rig.navigator().clearAndPush(u"/login"_s);
        auto *login = qobject_cast<Login *>(rig.navigator().current()->page());
        if (!login) {
            shots.fail("the sign-in page did not open");
            return;
        }
        LoginSdk &loginSdk = login->loginSdk();
        shoot("code");
        loginSdk.tabIndex.set(LoginSdk::kAccountTab);
        shoot("account");
        // The code held back at the portal while the panel waits for it.
        fixture::HttpServer &portal = rig.nas().portal().server();
        portal.faults().inject(u"/hollvue/user/getLoginBarcodeInfo"_s, fixture::Fault::hold().once());
        loginSdk.tabIndex.set(LoginSdk::kQrTab);
        rig.waitFor([&] { return portal.heldReplyCount() == 1; });
        shoot("qr_loading");
        portal.releaseHeldReplies();
        auto *qrPanel = qobject_cast<LoginFormRight *>(login->form()->currentWidget());
        rig.waitFor([&] { return qrPanel && !qrPanel->picture()->icon().isNull(); });
        shoot("qr");
        LoginForgotPwdWidget::show();
        shoot("forgot_password");
        rig.host().dismiss(LoginForgotPwdWidget::kTag);

        loginSdk.verifyPhone = u"+86"_s + ownerPhone;
        loginSdk.showMobileVerification.set(true);
        shoot("verification");
        loginSdk.showMobileVerification.set(false);

        rig.navigator().push(u"/login/nasList"_s,
                             QVariantMap{{u"phoneNo"_s, ownerPhone}, {u"captcha"_s, QString()},
                                         {u"pwd"_s, QString()}, {u"from"_s, u"login"_s}});
        auto *list = qobject_cast<NasListPage *>(rig.navigator().current()->page());
        rig.waitFor([&] { return list && !list->cards().isEmpty(); });
        shoot("device_list");
        NasListPage::showAdminPhoneDialog();
        shoot("device_list_forgot_password");
        rig.host().dismiss();
        DialogResetPwdWidget::show(loginSdk, u"+86"_s + ownerPhone, rig.nas().device().state().serial());
        shoot("reset_password");
        rig.host().dismiss(DialogResetPwdWidget::kTag);
        rig.takeToasts();

        // The account switch lists the device signed in to as connected.
        rig.sdk().signIn();
        rig.navigator().push(u"/nasList"_s, QVariantMap{{u"phoneNo"_s, ownerPhone}, {u"captcha"_s, QString()},
                                                         {u"pwd"_s, QString()}, {u"from"_s, u"switch"_s}});
        list = qobject_cast<NasListPage *>(rig.navigator().current()->page());
        rig.waitFor([&] { return list && !list->cards().isEmpty(); });
        shoot("device_list_switch");
    });
    return shots.finish();
}

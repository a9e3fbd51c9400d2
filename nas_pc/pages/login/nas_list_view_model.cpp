/*
 * Loads the devices of a phone number, then signs in to one of them or switches to it. login and
 * switchAccount send the request, loginResponse and switchLoginSuccess sort out the reply, and a
 * success ends in finishSignIn, which stores the user and opens the main page. The page and this
 * view model may be deleted while a request runs, so members are used after an await only where a
 * QPointer still holds. The dialogs are reached through free helpers, which work without the view
 * model.
 */
#include "nas_pc/pages/login/nas_list_view_model.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/sign_in_navigation.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/quelbar_tools.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QPointer>

#include <algorithm>
#include <exception>

using nas_file_manager::i18n::t;

namespace {

const QString kInputDialog = QStringLiteral("inputDialog");

QString errorText(const QString &msg)
{
    return nas_core::ErrorExtension::getErrorCode(msg);
}

QString exceptionText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void showLoading(const QString &message)
{
    if (DialogHost *host = DialogHost::instance())
        host->showLoading(message);
}

void dismissLoading()
{
    if (DialogHost *host = DialogHost::instance()) {
        // Asked first because callers may come here when the loading dialog is already down: after
        // a switch, finishSignIn has closed it before switchAccount tries again.
        if (host->isLoading())
            host->dismiss();
    }
}

void dismissInputDialog()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(kInputDialog);
}

// A refused password stays in its dialog, with the reason under the field,
// for another try; a sign-in without the dialog (by code) gets a toast.
void refusePassword(const QString &reason)
{
    DialogHost *host = DialogHost::instance();
    // The cast gives null when there is no such dialog or its content is of another type; both
    // cases, like a missing host, end in the toast.
    if (auto *dialog = host ? qobject_cast<InputDialog *>(host->content(kInputDialog)) : nullptr)
        dialog->showError(reason);
    else
        showToast(reason);
}

// The record with the portal's values turned into the two flags the page reads;
// asks the device for its administrator when the portal has none on record.
QCoro::Task<SdkNasListSvr> withFlags(SdkNasListSvr device)
{
    // Only the number 1 counts as online: 0 or 2 gives false.
    device.set("has_online", device.getInt("online") == 1);
    const QString portalAdmin = device.getString("admin_phone");
    if (portalAdmin.isEmpty() || portalAdmin == u"no") {
        const auto status = co_await NasMisc::getSimpleSystemStatus(device.sn());
        if (status.status() && !status.data().adminPhone.isEmpty())
            device.set("admin_phone", status.data().adminPhone);
    }
    // Compared after the device was asked, so that its answer counts too: with "no" from the
    // portal and the device naming its own phone as administrator, the flag becomes true.
    device.set("has_admin_phone", device.phone() == device.getString("admin_phone"));
    co_return device;
}

// The end of a sign-in from the list: the user stored, the device's feature
// switches, and the main page in place of every route, which closes the list;
// `list` is only told the user while it is still there.
QCoro::Task<> finishSignIn(QPointer<NasListViewModel> list, SdkUserInfo user)
{
    co_await NasUser::isHomeNas();
    // A failure in storing the user or loading the switches is logged and goes no further, so the
    // main page opens all the same.
    try {
        if (list)
            list->userInfo.set(user);
        co_await database().userDao().login(user);
        co_await loadDeviceStrategy();
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("登录->获取渠道信息异常 :") + exceptionText(error));
    }
    // In this order the dialogs still cover the list while the main page is being opened.
    openHome();
    dismissInputDialog();
    dismissLoading();
}

} // namespace

NasListViewModel::NasListViewModel(UserRepository &userRepository, LoginSdk &loginSdk, QObject *parent)
    : QObject(parent)
    , m_userRepository(userRepository)
    , m_loginSdk(loginSdk)
{
}

NasListViewModel::~NasListViewModel() = default;

QCoro::Task<> NasListViewModel::loadData()
{
    // The page may close while a request runs; its controller goes with it.
    QPointer<NasListViewModel> self(this);
    // Copied before the first suspension, after which the field may have changed or be gone with
    // the view model.
    const QString phone = phoneNo;
    try {
        co_await LocalStorage::putMap(Json::object());
        if (!self)
            co_return;
        loading.set(true);
        const auto reply = co_await NasQuelbarTools::getNasListByPhone(phone);
        if (reply.status() && !reply.data().isEmpty()) {
            QList<SdkNasListSvr> ordered;
            for (const SdkNasListSvr &device : reply.data()) {
                // The devices are handled one after the other and the list is set only after the
                // loop, so a slow answer from one device holds back the whole list.
                SdkNasListSvr flagged = co_await withFlags(device);
                ordered.append(std::move(flagged));
            }
            // The greatest createTime goes first; the second sort moves online devices to the
            // front and, being stable, keeps that order within both groups. Times 1 (offline), 2
            // (online) and 3 (offline) become 3, 2, 1 and then 2, 3, 1.
            std::sort(ordered.begin(), ordered.end(), [](const SdkNasListSvr &a, const SdkNasListSvr &b) {
                return a.createTime() > b.createTime();
            });
            std::stable_sort(ordered.begin(), ordered.end(), [](const SdkNasListSvr &a, const SdkNasListSvr &b) {
                return a.hasOnline() && !b.hasOnline();
            });
            if (self)
                devices.set(std::move(ordered));
        } else if (!reply.status()) {
            const QString text = errorText(reply.msg());
            showToast(text);
            Log::e(QStringLiteral("获取nas列表失败 ") + text);
        }
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("获取nas列表异常 ") + exceptionText(error));
    }
    // Stands after the try block, so that the spinner also ends after a refused request or an
    // exception.
    if (self)
        loading.set(false);
}

QCoro::Task<bool> NasListViewModel::login(QString name)
{
    showLoading(t().cloud().loggingIn());
    QPointer<NasListViewModel> self(this);
    // Taken while the view model surely exists: after the await of putMap it may be gone, and
    // reading the member would then be invalid. The options and the digest are filled before that
    // await for the same reason.
    UserRepository &repository = m_userRepository;
    LoginOptions options;
    QString digest;
    // The two ways exclude each other: with a code the digest stays empty and the portal's host
    // goes along, without one only the digest of the password is sent.
    if (!captcha.isEmpty()) {
        options.svrmodeCaptcha = captcha;
        options.svrmodeDomain = SdkSettings::current().portalHost;
    } else {
        digest = NasUser::md5sum(pwd);
    }
    co_await LocalStorage::putMap(Json::object());
    auto reply = co_await repository.login(name, digest, options);
    // Nobody is left to handle the reply, but the dialogs belong to the host and would stay open.
    if (!self) {
        dismissInputDialog();
        dismissLoading();
        co_return false;
    }
    const bool ok = co_await loginResponse(std::move(reply), name);
    co_return ok;
}

QCoro::Task<bool> NasListViewModel::loginResponse(SdkResponse<SdkUserInfoModel> reply, QString name)
{
    // A failed reply may carry an object too: only a successful one signs in.
    if (const SdkUserInfo *user = reply.status() ? reply.data().userInfo() : nullptr) {
        // finishSignIn gets a QPointer and its own copy of the user, so it can go on when the list
        // closes midway. No member may be used after this await.
        co_await finishSignIn(this, *user);
        co_return true;
    }

    const QString msg = reply.msg();
    const NasError kind = NasError::from(msg);
    if (kind == NasError::forbidAlreadyError) {
        showToast(t().login().forbidAlready());
    } else if (kind == NasError::captchaError) {
        // The values are stored before the flag is set, as whoever follows the flag finds them
        // ready. Closing the list then uncovers the page on which the verification takes place.
        m_loginSdk.verifyPhone = phoneNo;
        m_loginSdk.verifyName = name;
        m_loginSdk.verifyPwd = pwd;
        m_loginSdk.showMobileVerification.set(true);
        if (Navigator *navigator = Navigator::root())
            navigator->pop();
    } else if (kind.code() == u"MSG_NOTFOUND") {
        // This branch and the next return early and close only the loading dialog, so that the
        // password dialog stays open with the reason. The other failures run on to the end, where
        // both are closed.
        refusePassword(t().login().userNameOrPasswordIncorrect());
        dismissLoading();
        co_return false;
    } else if (msg == u"MSG_INVALID_USERPWD") {
        const SdkUserInfoError *error = reply.data().error();
        const QString message = error ? error->message : QString();
        // An error object with a real message means that no password is set. An empty message, or
        // the literal text "null", falls back to the text of the error code.
        refusePassword(!message.isEmpty() && message != u"null" ? t().login().noPwdSet() : errorText(msg));
        dismissLoading();
        co_return false;
    } else if (kind == NasError::unknown) {
        // A failure without a message: a sign-in reply that brought no session.
        showToast(msg.isEmpty() ? t().mine().unknownError() : msg);
    } else {
        showToast(errorText(kind.code()));
    }
    dismissInputDialog();
    dismissLoading();
    co_return false;
}

QCoro::Task<> NasListViewModel::switchAccount(SdkNasListSvr device)
{
    showLoading(t().login().switchAccount());
    QPointer<NasListViewModel> self(this);
    try {
        const auto reply = co_await NasUser::switchLogin(device.phone(), m_userRepository.sn(), device.sn(),
                                                         m_userRepository.sid(), std::nullopt, device.sn());
        if (!self) {
            // The list closed meanwhile: nothing left to switch from here.
        } else if (reply.status()) {
            co_await switchLoginSuccess(reply);
        } else if (reply.msg() == u"MSG_CAPTCHA_ERR") {
            LoginSdk *loginSdk = &m_loginSdk;
            // The device asks for a code: the one typed here goes to switchWithCode, which repeats
            // the same request with the code added.
            DialogUtil::showCaptchaCodeDialog(
                device.phone(),
                [self = QPointer<NasListViewModel>(this), device](QString code) {
                    if (self)
                        self->switchWithCode(device, code);
                },
                device.sn(),
                t().login().smsCodeGet(),
                [loginSdk](QString phone, QString nasSn) { return loginSdk->getCode(phone, nasSn); });
        } else {
            showToast(errorText(NasError::from(reply.msg()).code()));
        }
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("切换账号异常:") + exceptionText(error));
    }
    // Needs no check of `self`, as it only uses the host; it also runs when the view model was
    // deleted during the request.
    dismissLoading();
}

QCoro::Task<> NasListViewModel::switchWithCode(SdkNasListSvr device, QString code)
{
    // Tested before the loading dialog is shown, so this return has none to close.
    if (code.isEmpty()) {
        showToast(t().login().pleaseEnterVerificationCode());
        co_return;
    }
    showLoading(t().login().switchAccount());
    QPointer<NasListViewModel> self(this);
    try {
        const auto reply = co_await NasUser::switchLogin(device.phone(), m_userRepository.sn(), device.sn(),
                                                         m_userRepository.sid(), code, device.sn());
        if (!self) {
            // The list closed meanwhile: nothing left to switch from here.
        } else if (reply.status()) {
            co_await switchLoginSuccess(reply);
        } else if (reply.msg() == u"MSG_CAPTCHA_ERR") {
            // The code was wrong: a toast is enough, and no further dialog is opened from here.
            showToast(t().common().incorrectVerificationCode());
        } else {
            showToast(errorText(NasError::from(reply.msg()).code()));
        }
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("切换账号异常:") + exceptionText(error));
    }
    dismissLoading();
}

QCoro::Task<> NasListViewModel::switchLoginSuccess(SdkResponse<SdkUserInfoModel> reply)
{
    const SdkUserInfo *user = reply.data().userInfo();
    // A reply can succeed without bringing a user. loginResponse then finds no user either and
    // goes through its failure branches, which report it and close the dialogs.
    if (!user) {
        co_await loginResponse(std::move(reply), phoneNo);
        co_return;
    }
    // The new session replaces the old one in a single step, so that the main
    // page never sees a sign-out; from here on the list may close at any time.
    const QPointer<NasListViewModel> self(this);
    const SdkUserInfo next = *user;
    // On failure nothing has been stored and the main page is not opened, so the list stays; the
    // caller closes the loading dialog.
    if (!co_await m_userRepository.switchTo(next)) {
        showToast(t().mine().switchFailed());
        co_return;
    }
    // Passes on the QPointer taken before switchTo, since `this` may be gone by now.
    co_await finishSignIn(self, next);
    showToast(t().login().accountSwitchedSuccessfully());
}

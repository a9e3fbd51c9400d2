/*
 * Sends the account, sign-in and sign-out requests and turns the replies into typed results. Plain
 * calls wrap their arguments for one device path and leave sending and decoding to nasCall.
 * Sign-in goes its own way: login and switchLogin build a body, log a copy stripped of digests,
 * codes and session ids, post to the portal and read the reply with decodeSignIn. Of the two, only
 * login then writes the session cookies to LocalStorage. Sign-out reads the stored user before
 * clearing it, because the request still has to name the session that ends.
 */
#include "nas_sdk/api/user.h"

#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/network/cookie_ext.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/term_uniq_id/term_uniq_id_io.h"
#include "nas_pc/util/string_md5.h"

#include <QFileInfo>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <initializer_list>

namespace {

// A JSON value for an optional text: null when absent.
Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(*text) : Json();
}

// Drops the top-level fields that are null, so an absent optional is missing from the request
// instead of being sent as null. Empty strings stay.
Json withoutNulls(Json body)
{
    // erase() invalidates the iterator and returns the next one, so the loop steps forward itself
    // only when it keeps a field.
    for (auto it = body.begin(); it != body.end();) {
        if (it->is_null())
            it = body.erase(it);
        else
            ++it;
    }
    return body;
}

// The body as the log may show it: without the values of these keys.
Json withoutSecrets(Json body, std::initializer_list<const char *> keys)
{
    // Works on its own copy, so the body that is sent keeps these keys; a key that is absent is no
    // error.
    for (const char *key : keys)
        body.erase(key);
    return body;
}

// Shared by removeUser, forbidUser and deForbidUser: an empty digest leaves pwd_md5 out, whereas
// addUser sends the field even when it is empty.
Json phoneAndOptionalDigest(const QString &phoneNo, const QString &pwdMd5)
{
    Json body{{"phone_no", phoneNo}};
    if (!pwdMd5.isEmpty())
        body["pwd_md5"] = pwdMd5;
    return body;
}

// A QR sign-in code stands in its image's file name and in the query of its
// addresses; none of it may reach a log line while it can still be accepted.
void keepQrCodeOutOfLogs(const SdkLoginBarcodeInfo &code)
{
    // Values are registered in decoded form: a query of "?c=a%2Bb" registers "a+b".
    for (const QUrl &address : {QUrl(code.png_path()), QUrl(code.ws_path())}) {
        for (const auto &[key, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded))
            registerShortLivedLogSecret(value);
    }
    // completeBaseName() cuts only the last suffix, so a path ending in "/ab.cd.png" registers
    // "ab.cd".
    registerShortLivedLogSecret(QFileInfo(QUrl(code.png_path()).path()).completeBaseName());
}

// Sign-in goes to the portal, also when a device serial is known; the serial then travels in the
// query (see nasQuery).
QString loginUrl()
{
    return portalUrl(QStringLiteral("/hollvue/user/login"));
}

// Longer ids are no session the portal hands out.
constexpr qsizetype maxSessionIdLength = 256;

// A session id that later calls can send back: a short text of visible ASCII.
bool isUsableSessionId(const Json &value)
{
    if (!value.is_string())
        return false;
    // get_ref throws on a value of another type, so the is_string() test has to come first.
    const std::string &text = value.get_ref<const std::string &>();
    // Accepts 1 to 256 characters from '!' to '~'. Spaces, control characters and line breaks
    // fail, and so do the bytes of non-ASCII text, whether char is signed (they are negative) or
    // unsigned (they lie above 0x7f).
    return !text.empty() && qsizetype(text.size()) <= maxSessionIdLength
           && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

// A missing key, a value of another type and an empty string all count as no text.
bool isNonEmptyText(const Json &data, const char *key)
{
    const auto value = data.find(key);
    return value != data.end() && value->is_string() && !value->get_ref<const std::string &>().empty();
}

// A usable session and the user record it belongs to: the user and the device
// it names, which the stored row is keyed by and every device call sends.
bool carriesUsableSession(const Json &data)
{
    if (!data.is_object())
        return false;
    const auto sid = data.find("sessionid");
    return sid != data.end() && isUsableSessionId(*sid) && isNonEmptyText(data, "uname")
           && isNonEmptyText(data, "nas_sn");
}

// A sign-in body read as a reply; one that says yes without a usable session
// and its user record is a failure with no message: storing it would leave a
// session that fails every call.
SdkResponse<SdkUserInfoModel> decodeSignIn(QByteArrayView body)
{
    // Set only when decode hands the data to the callback, so a reply whose data is never read
    // counts as unusable.
    bool usable = false;
    SdkResponse<SdkUserInfoModel> reply =
        SdkResponse<SdkUserInfoModel>::decode(body, [&usable](const Json &data) {
            usable = carriesUsableSession(data);
            return SdkUserInfoModel::fromJson(data);
        });
    // Both halves are needed: usable checks the raw JSON for session, user and device, userInfo()
    // checks that the model really holds a record. A reply that already says no skips this and
    // keeps its own message.
    if (reply.status() && !(usable && reply.data().userInfo())) {
        Log::e(QStringLiteral("sign-in reply without a usable session"));
        return SdkResponse<SdkUserInfoModel>(false, QString(), SdkUserInfoError{QStringLiteral("null")});
    }
    return reply;
}

// Separates failures made on this side from answers of the portal. Only the latter reach
// decodeSignIn; a local failure keeps its data as error text, so no user record can come out of
// it.
SdkResponse<SdkUserInfoModel> decodeLoginReply(const NasReply &reply)
{
    // The client's own failed envelope carries no user record, whatever its data.
    if (reply.localFailure) {
        return SdkResponse<SdkUserInfoModel>::decode(reply.body, [](const Json &value) {
            return SdkUserInfoModel(SdkUserInfoError{jsonTextForm(value)});
        });
    }
    return decodeSignIn(reply.body);
}

// Names the device for the portal: login adds this query only when it is given a serial,
// switchLogin adds it on each call.
QueryList nasQuery(const QString &nasSn)
{
    return QueryList{{QStringLiteral("nas"), nasSn}};
}

// Builds the body in two steps: all fields first, with nulls dropped, then the rewrite for a phone
// code. phone_model is null here and so is not sent.
Json loginBody(const QString &name, const QString &pwdMd5, const std::optional<QString> &termUniqId,
               const std::optional<QString> &captcha, const std::optional<QString> &mobileSession,
               const std::optional<QString> &svrmodeCaptcha, const std::optional<QString> &svrmodeDomain)
{
    Json body = withoutNulls(Json{
        {"type", "PC"},
        {"name", name},
        {"term_uniq_id", optionalText(termUniqId)},
        {"captcha", optionalText(captcha)},
        {"pwd_md5", pwdMd5},
        {"mobile_session", optionalText(mobileSession)},
        {"phone_model", nullptr},
        {"svrmode_captcha", optionalText(svrmodeCaptcha)},
        {"svrmode_domain", optionalText(svrmodeDomain)},
    });
    // A phone code that the portal verifies replaces the password and the device's code.
    if (svrmodeCaptcha && !svrmodeCaptcha->isEmpty()) {
        // With a svrmodeCaptcha of "1234" the body keeps svrmode_captcha, loses pwd_md5 and
        // captcha, and svrmode_domain becomes originServer() whatever the caller passed. With an
        // empty or absent code the password stays and the caller's domain is used.
        body.erase("pwd_md5");
        body.erase("captcha");
        body["svrmode_domain"] = originServer();
    }
    return body;
}

// A new secret field in loginBody must be added to this list too, as each field not named here is
// logged.
QString loggedLoginBody(const Json &body)
{
    return jsonDump(withoutSecrets(body, {"pwd_md5", "captcha", "mobile_session", "svrmode_captcha"}));
}

// Only captcha can drop out here; the other fields are sent even when empty.
Json switchLoginBody(const QString &name, const QString &fromNas, const QString &toNas, const QString &fromSid,
                     const std::optional<QString> &captcha)
{
    return withoutNulls(Json{
        {"name", name},
        {"from_nas", fromNas},
        {"to_nas", toNas},
        {"from_sid", fromSid},
        {"captcha", optionalText(captcha)},
    });
}

// from_sid is a session id, so it is kept out of the log like the code.
QString loggedSwitchLoginBody(const Json &body)
{
    return jsonDump(withoutSecrets(body, {"from_sid", "captcha"}));
}

// The session that a sign-in reply set: sid and nas for those found, nothing else.
Json cookiesOf(const NasReply &reply)
{
    // Starts as an object, so a reply without either cookie gives {} and not null.
    Json cookies = Json::object();
    if (const auto sid = CookieExt::sid(reply))
        cookies["sid"] = *sid;
    if (const auto nas = CookieExt::nas(reply))
        cookies["nas"] = *nas;
    return cookies;
}

// The sign-out of `session` (the stored one when absent) at `server` (see getInfo).
NasRequest logoutRequest(const QString &server, const std::optional<SdkUserInfo> &session)
{
    NasRequest request = NasRequest::get(server + QStringLiteral("/user/logout"));
    // The device must close the session that ends, not the stored one.
    if (session)
        request.options.extra["nasOptionAuthKey"] = Json{{"sid", session->sessionId}, {"nas", session->nasSN}};
    return request;
}

} // namespace

QCoro::Task<SdkResponse<SdkUserInfo>> NasUser::getInfo(QString server)
{
    return nasCall<SdkUserInfo>(NasRequest::get(server + QStringLiteral("/user/getInfo")));
}

QCoro::Task<NasReply> NasUser::isHomeNas(QString server)
{
    const auto sinceEpoch = Clock::current()->now().time_since_epoch();
    // Whole microseconds, fractions cut: 1.5 s after the epoch is sent as t=1500000.
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    // Goes straight to the client instead of nasCall because the caller wants the undecoded reply.
    return netutil::client().send(
        NasRequest::get(server + QStringLiteral("/user/isHomeNas"), {{QStringLiteral("t"), QString::number(micros)}}));
}

QCoro::Task<SdkResponse<QList<SdkUserMemberInfo>>> NasUser::getUserList()
{
    return nasCall<QList<SdkUserMemberInfo>>(NasRequest::get(QStringLiteral("/user/getUserList")));
}

QCoro::Task<SdkResponse<SdkTotalList<SdkListDev>>> NasUser::getTerminalList()
{
    // The type is fixed, so the device is asked for mobile terminals only.
    return nasCall<SdkTotalList<SdkListDev>>(
        NasRequest::get(QStringLiteral("/user/getTerminalList"), {{QStringLiteral("type"), QStringLiteral("mobile")}}));
}

QCoro::Task<NasUser::Plain> NasUser::removeUser(QString phoneNo, QString pwdMd5)
{
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/user/removeUser"), phoneAndOptionalDigest(phoneNo, pwdMd5)));
}

QCoro::Task<NasUser::Plain> NasUser::uploadPhoto(QByteArray image)
{
    // The image is the whole request body, as raw bytes and not as a form field.
    return nasCall<QString>(
        NasRequest::postBytes(QStringLiteral("/user/uploadPhoto"), std::move(image), QByteArrayLiteral("application/octet-stream")));
}

QCoro::Task<SdkResponse<SdkCaptchaData>> NasUser::getCaptcha(QString phoneNo, std::optional<QString> nasSn)
{
    NasRequest request = NasRequest::postJson(QStringLiteral("/user/getCaptcha"),
                                              Json{{"phone_no", phoneNo}, {"company_name", "vqk"}});
    // Replaces the options as a whole; anything set on them earlier would be lost, so further
    // options belong after this line.
    if (nasSn)
        request.options = NasOption::customAuth(*nasSn);
    return nasCall<SdkCaptchaData>(std::move(request));
}

QCoro::Task<SdkResponse<SdkUserInfoModel>> NasUser::login(QString name, QString pwdMd5, std::optional<QString> captcha,
                                                          std::optional<QString> nasSn,
                                                          std::optional<QString> mobileSession,
                                                          std::optional<QString> svrmodeCaptcha,
                                                          std::optional<QString> svrmodeDomain)
{
    // Awaited before the body is built because the id is part of it; an absent id leaves
    // term_uniq_id out.
    const SecureStoreResult termUniqIdResult = co_await termUniqId();
    const Json body = loginBody(name, pwdMd5, termUniqIdResult.value, captcha, mobileSession, svrmodeCaptcha, svrmodeDomain);
    Log::i(QStringLiteral("login params : ") + loggedLoginBody(body));

    // Without a serial the query is empty; an empty but present serial would still send the nas
    // key.
    NasRequest request = NasRequest::postJson(loginUrl(), body, nasSn ? nasQuery(*nasSn) : QueryList());
    const NasReply reply = co_await netutil::client().send(std::move(request));

    // The reply is kept as well as its decoded form, since the cookies are read from the reply
    // itself.
    SdkResponse<SdkUserInfoModel> signIn = decodeLoginReply(reply);
    // A refused or lost sign-in leaves the stored session as it was.
    if (signIn.status())
        co_await LocalStorage::putMap(cookiesOf(reply));
    // By now the cookies are written, so a caller that resumes after a successful login can go on
    // with device calls. The user record is only returned; no user row is written here.
    co_return signIn;
}

QCoro::Task<SdkResponse<SdkLoginBarcodeInfo>> NasUser::getLoginBarcodeInfo()
{
    SdkResponse<SdkLoginBarcodeInfo> reply =
        co_await nasCall<SdkLoginBarcodeInfo>(NasRequest::get(QStringLiteral("/user/getLoginBarcodeInfo")));
    // Registered before the reply is handed out, so a caller that logs it does so after the code
    // is known as a secret.
    keepQrCodeOutOfLogs(reply.data());
    co_return reply;
}

QCoro::Task<NasUser::Plain> NasUser::endSession(SdkUserInfo session, QString server)
{
    return nasCall<QString>(logoutRequest(server, session));
}

// Signs out locally first and on the device second, so a request that fails leaves the user signed
// out here all the same. The returned result is that of the device's answer.
QCoro::Task<NasUser::Plain> NasUser::logout()
{
    UserDao &users = database().userDao();
    // Has to run before users.logout(), as the session id for the request comes from this row.
    // With no stored user the session stays empty and the request carries no session of its own.
    const std::optional<UserData> user = co_await users.getUserInfo();
    co_await users.logout();
    std::optional<SdkUserInfo> session;
    if (user)
        session = user->userInfo;
    NasRequest request = logoutRequest({}, session);
    co_return co_await nasCall<QString>(std::move(request));
}

QCoro::Task<SdkResponse<SdkUserInfoModel>> NasUser::switchLogin(QString name, QString fromNas, QString toNas,
                                                                QString fromSid, std::optional<QString> captcha,
                                                                QString nasSn)
{
    const Json body = switchLoginBody(name, fromNas, toNas, fromSid, captcha);
    Log::i(QStringLiteral("login params : ") + loggedSwitchLoginBody(body));
    NasRequest request = NasRequest::postJson(loginUrl(), body, nasQuery(nasSn));
    // A local of the coroutine, so the client lives on while send() is awaited.
    PlainHttpClient client;
    const NasReply reply = co_await client.send(std::move(request));
    // No cookies are stored here, unlike in login: the caller gets the new session in the result
    // and decides what becomes of the old one.
    co_return decodeSignIn(reply.body);
}

QCoro::Task<NasUser::Plain> NasUser::resetPwd(QString phoneNo, QString captcha, QString newPwdMd5, QString nasSn)
{
    // Uses the same serial-based option as getCaptcha with a serial, so the reset does not depend
    // on a signed-in user naming the device.
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/user/resetPwd"),
                                                 Json{{"phone_no", phoneNo}, {"captcha", captcha}, {"new_pwd_md5", newPwdMd5}})
                                .with(NasOption::customAuth(nasSn)));
}

QCoro::Task<NasUser::Plain> NasUser::modifyNickname(QString nickName)
{
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/user/modifyNickname"), Json{{"nick_name", nickName}}));
}

QCoro::Task<SdkResponse<SdkUserAdd>> NasUser::modifyPhoneNo(QString phoneNo, QString captcha)
{
    return nasCall<SdkUserAdd>(
        NasRequest::postJson(QStringLiteral("/user/modifyPhoneNo"), Json{{"phone_no", phoneNo}, {"captcha", captcha}}));
}

QCoro::Task<SdkResponse<SdkUserAdd>> NasUser::addUser(QString phoneNo, QString pwdMd5, QString memo)
{
    return nasCall<SdkUserAdd>(NasRequest::postJson(QStringLiteral("/user/addUser"),
                                                    Json{{"phone_no", phoneNo}, {"pwd_md5", pwdMd5}, {"memo", memo}}));
}

// The new digest comes first and the old one second. Both are QString, so swapped arguments
// compile without a complaint.
QCoro::Task<NasUser::Plain> NasUser::modifyPwd(QString newPwdMd5, QString oldPwdMd5)
{
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/user/modifyPwd"),
                                                 Json{{"old_pwd_md5", oldPwdMd5}, {"new_pwd_md5", newPwdMd5}}));
}

QCoro::Task<NasUser::Plain> NasUser::modifyUserMemo(QString phoneNo, QString memo)
{
    return nasCall<QString>(
        NasRequest::postJson(QStringLiteral("/user/modifyUserMemo"), Json{{"phone_no", phoneNo}, {"memo", memo}}));
}

QCoro::Task<NasUser::Plain> NasUser::deForbidUser(QString phoneNo, QString pwdMd5)
{
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/user/deForbidUser"), phoneAndOptionalDigest(phoneNo, pwdMd5)));
}

QCoro::Task<NasUser::Plain> NasUser::forbidUser(QString phoneNo, QString pwdMd5)
{
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/user/forbidUser"), phoneAndOptionalDigest(phoneNo, pwdMd5)));
}

QString NasUser::md5sum(const QString &text)
{
    return Md5Extension::generateMD5(Md5Extension::generateMD5(text));
}

/*
 * Keeps the signed-in user's record in memory in step with the database row and runs the network
 * work around it. Changes to the record pass through setUserInfo(), whether they come from init(),
 * the row watch, login() or switchTo(), and the derived getters read it anew on each call. The QR
 * path goes from handleScan() to initWebSocket() to onQrMessage(), which ends in login(); a
 * one-second timer or closeQrSignIn() can cut it short. Coroutines that touch members after a wait
 * first check a QPointer, because the repository may be gone by then. The device-event socket is
 * separate and needs a loaded record.
 */
#include "nas_sdk/repository/user_repository.h"

#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/guard.h"

#include <QFuture>
#include <QNetworkProxy>
#include <QPointer>
#include <QPromise>
#include <QUrlQuery>
#include <QWebSocket>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace {

QWebSocket *newWebSocket(QObject *parent)
{
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, parent);
    // Overrides an application-wide proxy as well, so both kinds of socket connect directly.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setSslConfiguration(trustedSslConfiguration());
    return socket;
}

// Completes once `socket` is open, has failed or is gone.
QFuture<void> whenSettled(QWebSocket *socket, QObject *context)
{
    // QPromise can only be moved, while three connections need it, so they share one.
    auto settled = std::make_shared<QPromise<void>>();
    settled->start();
    auto settle = [settled] {
        // More than one of the signals can arrive, such as connected and later destroyed; the
        // first one finishes the promise and the others do nothing.
        if (!settled->future().isFinished())
            settled->finish();
    };
    QObject::connect(socket, &QWebSocket::connected, context, settle);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), context, settle);
    QObject::connect(socket, &QObject::destroyed, context, settle);
    return settled->future();
}

// The message as logged: without the session that an accepted QR code hands over.
QString withoutLoginSid(Json message)
{
    // Works on a copy taken by value, so the caller can still read the real login_sid from its own
    // message.
    if (message.is_object()) {
        auto data = message.find("data");
        if (data != message.end() && data->is_object() && data->contains("login_sid"))
            (*data)["login_sid"] = "***";
    }
    return jsonDump(message);
}

// The text under `key` of a QR decision; absent for none; an error for another kind.
std::optional<QString> optionalText(const Json &data, const char *key)
{
    const auto value = data.find(key);
    if (value == data.end() || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw JsonTypeError(std::string("QR message \"") + key + "\" is not a text");
    return value->get<QString>();
}

// Turns the absent or null case of optionalText() into an error; the text returned may still be
// empty.
QString requiredText(const Json &data, const char *key)
{
    std::optional<QString> text = optionalText(data, key);
    if (!text)
        throw JsonTypeError(std::string("QR message \"") + key + "\" is missing");
    return *text;
}

// The device web API of the current server, as the session's own calls reach it.
QCoro::Task<QString> currentDeviceApi()
{
    ServerManager &front = ServerManager::instance();
    QUrl server = front.uri();
    // The address from uri() is used as it stands once heardStatus() is true; before that it is
    // replaced by the one from directUri(), which may suspend.
    if (!front.heardStatus())
        server = co_await front.directUri();
    co_return server.toString() + QString::fromUtf16(deviceRootSegment);
}

} // namespace

UserRepository::UserRepository() = default;

UserRepository::~UserRepository() = default;

QCoro::Task<> UserRepository::init()
{
    const QPointer<UserRepository> self(this);
    const std::optional<UserData> row = co_await database().userDao().getUserInfo();
    if (!self)
        co_return;
    // Set before the watch starts, so whoever awaited init() finds the record in place without
    // depending on the first report of the watch.
    setUserInfo(row);
    m_userWatch = database().userDao().watchUserInfo();
    m_userWatch->onValue(this, [this](const std::optional<UserData> &row) { setUserInfo(row); });
}

void UserRepository::setUserInfo(const std::optional<UserData> &row)
{
    std::optional<SdkUserInfo> info;
    if (row)
        info = row->userInfo;
    // login() and the row watch can deliver the same record one after the other; the comparison
    // keeps userInfoChanged() to real changes.
    if (info == m_userInfo)
        return;
    m_userInfo = std::move(info);
    Q_EMIT userInfoChanged();
}

void UserRepository::setNewNickName(QString nickName)
{
    if (nickName == m_newNickName)
        return;
    m_newNickName = std::move(nickName);
    Q_EMIT newNickNameChanged();
}

void UserRepository::setQrExpired(bool expired)
{
    if (expired == m_qrExpired)
        return;
    m_qrExpired = expired;
    Q_EMIT qrExpiredChanged();
}

QString UserRepository::uname() const
{
    return m_userInfo ? m_userInfo->uname : QString();
}

QString UserRepository::sid() const
{
    return m_userInfo ? m_userInfo->sessionId : QString();
}

QString UserRepository::sn() const
{
    return m_userInfo ? m_userInfo->nasSN : QString();
}

QString UserRepository::nickName() const
{
    return m_userInfo ? m_userInfo->nickName : QString();
}

QString UserRepository::nasModel() const
{
    return m_userInfo ? m_userInfo->nasModel : QString();
}

QString UserRepository::syncStatus() const
{
    return m_userInfo ? m_userInfo->verySyncStatus : QString();
}

qint64 UserRepository::status() const
{
    return m_userInfo ? m_userInfo->status : -1;
}

bool UserRepository::isDiskFull() const
{
    return m_userInfo && m_userInfo->bWriteDiskDisable;
}

bool UserRepository::isAdminUser() const
{
    return uname() == u"U1000";
}

// Matches K7 anywhere in the model name; without a user the name is empty and the answer is false.
bool UserRepository::isK7Nas() const
{
    return nasModel().contains(u"K7");
}

// A negative figure in the record is read as 0, here and in the two methods below, so the texts
// and shares built on them start from at least 0.
qint64 UserRepository::usedMegabytes() const
{
    return m_userInfo ? std::max<qint64>(m_userInfo->usedMbytes, 0) : 0;
}

qint64 UserRepository::totalMegabytes() const
{
    return m_userInfo ? std::max<qint64>(m_userInfo->disksizeMbytes, 0) : 0;
}

qint64 UserRepository::freeMegabytes() const
{
    return m_userInfo ? std::max<qint64>(m_userInfo->diskfreeMbytes, 0) : 0;
}

QString UserRepository::currentUsedBytes() const
{
    return getHumanBytes(usedMegabytes());
}

QString UserRepository::totalBytes() const
{
    return getHumanBytes(totalMegabytes());
}

QString UserRepository::currentFreeBytes() const
{
    return getHumanBytes(freeMegabytes());
}

// Size minus free space, whereas currentUsedBytes() shows the record's own used figure; the two
// can differ.
QString UserRepository::totalUsedBytes() const
{
    return getHumanBytes(totalMegabytes() - freeMegabytes());
}

bool UserRepository::isDiskHalf() const
{
    // Strictly more than half: 500 of 1000 is false, 501 is true. Doubling avoids the rounding of
    // an integer division.
    return usedMegabytes() * 2 > totalMegabytes();
}

bool UserRepository::isDiskNearFull() const
{
    // The room left is reckoned from the used figure, not from freeMegabytes(): 1000000 in total
    // with 800000 used leaves 200000, which is below 204800, so the result is true.
    return totalMegabytes() - usedMegabytes() < nearFullMegabytes;
}

double UserRepository::getTotalPercent() const
{
    const qint64 total = totalMegabytes();
    if (total == 0)
        return 0;
    // With 1000 in total, 400 free gives 0.6, while 990 free gives 0.01 and is raised to 0.05.
    return std::max(double(total - freeMegabytes()) / double(total), 0.05);
}

QString UserRepository::getUserLogoUri() const
{
    if (!m_userInfo)
        return QString();
    return Thumbnail::userLogo(m_userInfo->profilePhoto, sid());
}

QString UserRepository::getHumanBytes(qint64 megabytes)
{
    // Each unit is 1024 of the one before: 1023 stays 1023MB, 1536 becomes 1.50GB, and 1048576 is
    // 1024 GB and so becomes 1.00TB.
    if (megabytes < 1024)
        return QString::number(megabytes) + QStringLiteral("MB");
    const double gigabytes = double(megabytes) / 1024;
    if (gigabytes >= 1024)
        return QString::number(gigabytes / 1024, 'f', 2) + QStringLiteral("TB");
    return QString::number(gigabytes, 'f', 2) + QStringLiteral("GB");
}

QCoro::Task<> UserRepository::getUserList()
{
    const QPointer<UserRepository> self(this);
    const SdkResponse<QList<SdkUserMemberInfo>> reply = co_await NasUser::getUserList();
    if (!self)
        co_return;
    if (!reply.status()) {
        Log::e(QStringLiteral("获取用户列表error :") + reply.err().code());
        co_return;
    }
    m_userList = reply.data();
    // Rebuilt from the fresh reply, so local edits by removeMember() and setMemberMemo() last only
    // until the next successful load.
    m_memberList.clear();
    std::copy_if(m_userList.cbegin(), m_userList.cend(), std::back_inserter(m_memberList),
                 [](const SdkUserMemberInfo &user) { return !user.isAdmin(); });
    Q_EMIT userListChanged();
    Q_EMIT memberListChanged();
}

void UserRepository::removeMember(const QString &phone)
{
    // m_userList keeps the entry until the next load. Every member with this phone goes, and
    // without a match no signal is sent.
    if (m_memberList.removeIf([&phone](const SdkUserMemberInfo &member) { return member.phone() == phone; }) > 0)
        Q_EMIT memberListChanged();
}

void UserRepository::setMemberMemo(const QString &phone, const QString &memo)
{
    for (SdkUserMemberInfo &member : m_memberList) {
        if (member.phone() == phone)
            member.setMemoName(memo);
    }
    // Sent even when no phone matched, unlike in removeMember().
    Q_EMIT memberListChanged();
}

QCoro::Task<SdkResponse<SdkUserInfoModel>> UserRepository::login(QString name, QString passwordDigest,
                                                                LoginOptions options)
{
    const QPointer<UserRepository> self(this);
    SdkResponse<SdkUserInfoModel> reply =
        co_await NasUser::login(name, passwordDigest, options.captcha, options.nasSn, options.session,
                                options.svrmodeCaptcha, options.svrmodeDomain);
    // A reply with a good status but no user record stores nothing; the caller still receives it.
    if (reply.status() && reply.data().userInfo()) {
        UserDao &users = database().userDao();
        // The row is read back after the write, so m_userInfo takes what the table holds and not
        // the reply itself.
        co_await users.login(*reply.data().userInfo());
        const std::optional<UserData> row = co_await users.getUserInfo();
        if (!self)
            co_return reply;
        // Known here at once, not only when the table's watch reports the
        // write: whoever awaited the sign-in asks for the session next.
        setUserInfo(row);
        // Written as false too, so a true left by an earlier sign-in is overwritten.
        if (row)
            co_await users.setCaptchaLogin(options.svrmodeCaptcha.has_value());
    }
    co_return reply;
}

QCoro::Task<> UserRepository::logout()
{
    const QPointer<UserRepository> self(this);
    closeDeviceSocket();
    try {
        co_await NasUser::logout();
    } catch (...) {
        // A failed call is only logged, so the nickname below is cleared either way.
        Log::e(QStringLiteral("退出登录接口异常 ：") + describeError(std::current_exception()));
    }
    if (self)
        setNewNickName(QString());
}

QCoro::Task<bool> UserRepository::switchTo(SdkUserInfo next)
{
    const QPointer<UserRepository> self(this);
    UserDao &users = database().userDao();
    std::optional<UserData> previous;
    QString previousServer;
    try {
        previous = co_await users.getUserInfo();
        // Asked before the new row moves the server manager on to the new device.
        previousServer = co_await currentDeviceApi();
        co_await users.login(next);
        const std::optional<UserData> row = co_await users.getUserInfo();
        if (!self)
            co_return false;
        setUserInfo(row);
    } catch (...) {
        Log::e(QStringLiteral("切换账号保存异常 ：") + describeError(std::current_exception()));
        // The device socket and the old session are dealt with only after the store has succeeded,
        // so a failure up to here leaves both alone.
        co_return false;
    }
    closeDeviceSocket();
    // Without an earlier user there is no session to end. The saved record and address are passed
    // because the current ones already belong to the new account.
    if (previous) {
        try {
            co_await NasUser::endSession(previous->userInfo, previousServer);
        } catch (...) {
            // The new account is already stored, so a failure here does not undo the switch.
            Log::e(QStringLiteral("退出登录接口异常 ：") + describeError(std::current_exception()));
        }
    }
    if (!self)
        co_return false;
    setNewNickName(QString());
    co_return true;
}

void UserRepository::closeDeviceSocket()
{
    // The pointer is kept: initWebSocketFunction() disposes of the closed socket before it opens
    // the next one.
    if (m_deviceSocket)
        m_deviceSocket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

QCoro::Task<bool> UserRepository::isCaptchaLogin()
{
    // Read from the table because config is a field of the row and not of the SdkUserInfo held in
    // memory.
    const std::optional<UserData> row = co_await database().userDao().getUserInfo();
    co_return row && (row->config & (qint64(1) << UserDao::captchaLoginBit)) != 0;
}

QCoro::Task<> UserRepository::handleScan()
{
    if (isLogin()) {
        Log::i(QStringLiteral("QR sign-in is not offered while a user is signed in"));
        co_return;
    }
    const QPointer<UserRepository> self(this);
    // Remembered across the request: if closeQrSignIn() raises m_qrRound from 3 to 4 meanwhile,
    // the late reply is discarded and no socket opens.
    const quint64 round = m_qrRound;
    const SdkResponse<SdkLoginBarcodeInfo> reply = co_await NasUser::getLoginBarcodeInfo();
    if (!self || round != m_qrRound)
        co_return;
    if (reply.status()) {
        if (reply.data().png_path() != m_qrCodeUrl) {
            m_qrCodeUrl = reply.data().png_path();
            Q_EMIT qrCodeUrlChanged();
        }
        resetTimer();
        startTimer();
        // initWebSocket() drops the old socket only after accepting the address, so this call is
        // what closes it when the new address is refused.
        dropQrSocket();
        // Not awaited: a QCoro task starts running at once, so the socket opens in the background.
        initWebSocket(reply.data().ws_path());
    }
    setQrExpired(false);
}

void UserRepository::closeQrSignIn()
{
    // Makes a handleScan() that still waits for its reply give up; the steps below undo what a
    // finished one has set up.
    ++m_qrRound;
    resetTimer();
    dropQrSocket();
    setQrExpired(false);
    if (m_qrCodeUrl.isEmpty())
        return;
    m_qrCodeUrl.clear();
    Q_EMIT qrCodeUrlChanged();
}

void UserRepository::startTimer()
{
    // This object is the context of the repeat and also what qrTimerRunning() looks at; a new one
    // replaces and destroys the previous one.
    m_qrTimer = std::make_unique<QObject>();
    Clock::current()->repeat(std::chrono::seconds(1), m_qrTimer.get(), [this] { onQrTick(); });
}

void UserRepository::resetTimer()
{
    m_qrSeconds = 0;
    m_qrTimer.reset();
}

void UserRepository::onQrTick()
{
    // With a lifetime of 60, ticks 1 to 59 return here and the 60th expires the code.
    if (++m_qrSeconds < qrLifetimeSeconds)
        return;
    setQrExpired(true);
    resetTimer();
    dropQrSocket();
    Log::i(QStringLiteral("二维码失效啦"));
}

void UserRepository::dropQrSocket()
{
    if (!m_qrSocket)
        return;
    QWebSocket *socket = m_qrSocket;
    // Cleared before close(), since closing can emit signals and onQrMessage() must by then no
    // longer take this socket as the current one.
    m_qrSocket = nullptr;
    socket->close();
    // Deferred because onQrMessage() reaches this from within the socket's own signal.
    socket->deleteLater();
}

QCoro::Task<> UserRepository::initWebSocket(QString wsUrl)
{
    const QUrl url(wsUrl);
    Log::i(QStringLiteral("Uri.parse(wsUrl) :") + url.toString());
    // QUrl lower-cases the scheme, so WSS passes as well.
    if (url.scheme() != u"ws" && url.scheme() != u"wss") {
        Log::e(QStringLiteral("QR sign-in socket refused, not a websocket address: ") + url.toString());
        co_return;
    }
    dropQrSocket();
    QWebSocket *socket = newWebSocket(this);
    m_qrSocket = socket;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { onQrMessage(socket, text); });
    // The cleanup on disconnect is attached only after a successful connection; a socket that
    // never opened stays in m_qrSocket until dropQrSocket() removes it.
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        connect(socket, &QWebSocket::disconnected, this, [socket] {
            Log::i(QStringLiteral("onDone: Will close WebSocket: ") + socket->closeReason() + QStringLiteral("  ")
                   + QString::number(socket->closeCode()));
            socket->close();
            socket->deleteLater();
        });
    });
    // Connected before open(), so no outcome can be missed.
    const QFuture<void> settled = whenSettled(socket, this);
    socket->open(url);
    co_await settled;
}

// The text is taken by value because the coroutine can outlast the signal call whose argument it
// was.
QCoro::Task<> UserRepository::onQrMessage(QWebSocket *socket, QString text)
{
    // Only the socket of the code on show speaks for it: an expired, replaced
    // or already accepted code's socket is ignored.
    if (socket != m_qrSocket)
        co_return;
    const std::optional<Json> message = parseJson(text.toUtf8());
    if (!message)
        co_return;
    const QString logged = withoutLoginSid(*message);
    try {
        Log::i(QStringLiteral("收到webSocket消息 event:") + logged);
        const auto data = message->is_object() ? message->find("data") : message->end();
        // What is thrown here or by the text helpers ends in the catch below, which logs it; the
        // socket stays open for further messages.
        if (!message->is_object() || data == message->end() || !data->is_object())
            throw JsonTypeError("QR message without a \"data\" object");
        const std::optional<QString> action = optionalText(*data, "action");
        if (action == u"reject") {
            Log::i(QStringLiteral("处理拒绝情况 event:") + logged);
            NasEventBus::fire(LoginEvent(1));
            // Replaces the rejected code with a new one, without waiting for it here.
            handleScan();
        } else if (action == u"accept") {
            m_loginSid = optionalText(*data, "login_sid");
            // Called for its check alone: a message without phone_no fails before the socket is
            // given up.
            requiredText(*data, "phone_no");
            const QString nas = requiredText(*data, "nas");
            // From here on a repeated accept from this socket is ignored, also while login() is
            // waiting.
            dropQrSocket();
            if (isLogin()) {
                Log::i(QStringLiteral("QR sign-in ignored: a user is signed in"));
                co_return;
            }
            LoginOptions options;
            options.nasSn = nas;
            options.session = m_loginSid.value_or(QString());
            // Name and digest are empty; the session and the device number in the options identify
            // the user instead.
            const SdkResponse<SdkUserInfoModel> reply = co_await login(QString(), QString(), options);
            if (reply.status()) {
                NasEventBus::fire(LoginEvent(0));
                Log::i(QStringLiteral("登录成功"));
            } else {
                NasEventBus::fire(LoginEvent(1));
            }
            Log::i(QStringLiteral("需要调用登录接口 event:") + logged);
        }
    } catch (...) {
        Log::e(QStringLiteral("init webSocket error :") + describeError(std::current_exception()));
    }
}

void UserRepository::initWebSocketFunction()
{
    if (!m_userInfo)
        return;
    QUrl url(QStringLiteral("wss://") + originServer() + QString::fromUtf16(deviceRootSegment)
             + QStringLiteral("/websocket"));
    // Logged before the query is attached, so the line shows a placeholder for the sid.
    Log::i(QStringLiteral("wsUrl :") + url.toString() + QStringLiteral("?sid=***"));
    url.setQuery(QUrlQuery{{QStringLiteral("sid"), sid()}});

    // One socket at a time: an older one would outlive sign-out with its session.
    if (m_deviceSocket) {
        m_deviceSocket->close(QWebSocketProtocol::CloseCodeGoingAway);
        m_deviceSocket->deleteLater();
    }
    QWebSocket *socket = newWebSocket(this);
    m_deviceSocket = socket;
    connect(socket, &QWebSocket::textMessageReceived, this, &UserRepository::onDeviceMessage);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [socket] { Log::e(QStringLiteral("initWebSocket error :") + socket->errorString()); });
    socket->open(url);
}

void UserRepository::onDeviceMessage(const QString &text)
{
    const std::optional<Json> message = parseJson(text.toUtf8());
    if (!message || !message->is_object()) {
        Log::e(QStringLiteral("initWebSocket error :") + QStringLiteral("message is not a JSON object"));
        return;
    }
    // A missing key gives JSON null, which differs from the text compared below and so ends the
    // handling after the log line.
    const Json msg = message->value("msg", Json());
    Log::e(QStringLiteral("initWebSocket 收到web_socket消息 result['msg']:") + jsonTextForm(msg)
           + QStringLiteral(" result['status']:") + jsonTextForm(message->value("status", Json())));
    if (msg != "MSG_USB_CHANGED")
        return;
    const Json data = message->value("data", Json());
    if (!data.is_string()) {
        Log::e(QStringLiteral("initWebSocket error :") + QStringLiteral("\"data\" of a USB change is not a text"));
        return;
    }
    const QString change = data.get<QString>();
    // An empty text is logged but fires no event.
    if (!change.isEmpty())
        NasEventBus::fire(UsbChangedEvent(change));
    Log::i(QStringLiteral("data :") + change);
}

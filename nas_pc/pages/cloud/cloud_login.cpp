/*
 * Takes a cloud drive's login from asking the device for an address to binding with the callback.
 * startCloudLogin fetches the address, checks it, records the start in CloudLoginGuard and opens
 * it on the desktop. The answer arrives later through the protocol handler at CloudLoginListener,
 * which passes it to the controller only if the guard finds a matching start. The guard is a
 * single shared object because these two halves have no other link.
 */
#include "nas_pc/pages/cloud/cloud_login.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace {

void showCloudLoading()
{
    if (DialogHost *host = DialogHost::instance())
        host->showLoading(nas_file_manager::i18n::t().cloud().loggingIn());
}

void closeCloudLoading()
{
    // Dismisses only while loading is shown, so another open dialog is not closed by mistake.
    if (DialogHost *host = DialogHost::instance(); host && host->isLoading())
        host->dismiss();
}

} // namespace

CloudLoginGuard &CloudLoginGuard::instance()
{
    static CloudLoginGuard guard;
    return guard;
}

// QUrl lowercases hosts, so "Baidu" has to become "baidu" to compare equal.
QString CloudLoginGuard::callbackHost(const QString &panType)
{
    return panType.toLower();
}

void CloudLoginGuard::noteStarted(const QString &panType)
{
    m_started[panType] = Clock::current()->now();
}

// A start is good for one callback within the window. A URL that fails the check leaves the record
// in place, so a stray one does not use up a pending login.
bool CloudLoginGuard::take(const QString &panType, const QUrl &url)
{
    const auto started = m_started.find(panType);
    const bool expected = url.isValid() && url.scheme() == kScheme && url.host() == callbackHost(panType)
                       && url.userInfo().isEmpty() && url.port() == -1;
    if (!expected || started == m_started.end() || Clock::current()->now() - started->second > kCallbackWindow)
        return false;
    m_started.erase(started);
    return true;
}

bool isOpenableLoginUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    const QHostAddress address(url.host());
    return url.scheme() == u"http" && !address.isNull() && address.isLoopback()
        && address.protocol() == QAbstractSocket::IPv4Protocol;
}

QCoro::Task<> startCloudLogin(CloudSdk *sdk, const QObject *context, std::function<void(QUrl)> notOpened)
{
    // The controller may be deleted during the await, so panType is read beforehand and the
    // pointer is tested afterwards through qobject_cast, which gives null for null.
    const QPointer<CloudSdk> self(sdk);
    const QString panType = sdk->panType();
    showCloudLoading();
    const auto reply = co_await NasCloud::getLoginUrl(panType);
    if (reply.status()) {
        const QUrl address(reply.data().loginUrl(), QUrl::StrictMode);
        Log::i(u"loginUrl :"_s + address.host());
        if (auto *mobile = qobject_cast<MobileCloudSdk *>(self.data())) {
            mobile->uuid = reply.data().uuid();
            Log::i(u"mobileCloudSdk.uuid :"_s + (mobile->uuid.isEmpty() ? u"empty"_s : u"set"_s));
        }
        if (!isOpenableLoginUrl(address)) {
            Log::e(u"The device's login address is not https; not opened"_s);
        } else {
            // Recorded before the address opens, so a quick callback already finds its start.
            CloudLoginGuard::instance().noteStarted(panType);
            openOnDesktop(address, context, [address, notOpened = std::move(notOpened)] {
                Log::e(u"Could not launch url"_s);
                if (notOpened)
                    notOpened(address);
            });
        }
    } else {
        Log::i(u"获取百度登录url异常："_s + reply.msg());
    }
    closeCloudLoading();
}

CloudLoginListener::CloudLoginListener(CloudSdk *sdk, ProtocolHandler *handler, QObject *parent)
    : QObject(parent)
    , m_sdk(sdk)
{
    if (handler)
        connect(handler, &ProtocolHandler::urlReceived, this, &CloudLoginListener::onProtocolUrlReceived);
}

void CloudLoginListener::onProtocolUrlReceived(const QUrl &url)
{
    if (!m_sdk)
        return;
    if (!CloudLoginGuard::instance().take(m_sdk->panType(), url)) {
        // The URL may carry a token: only its host is named.
        Log::i(u"A login callback that this page did not ask for was ignored (host "_s + url.host() + u')');
        return;
    }
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(u"baiduDialog"_s);
    showCloudLoading();
    // The pointer and the URL are passed as parameters because a coroutine copies those into its
    // frame, while captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<CloudSdk> sdk, QUrl callback) -> QCoro::Task<> {
        co_await sdk->bindFromCallback(callback);
        closeCloudLoading();
    }(m_sdk, url);
}

#pragma once

// Drive login through the system browser: the device hands out the drive's
// login address, the browser comes back through the application's URL scheme
// ("quelbar://baidu" or "quelbar://mobile139"), and the page binds the drive.
// A callback binds only a drive whose login this client started within the
// last 10 minutes, once; any other callback is logged (without its content)
// and ignored.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class CloudSdk;
class ProtocolHandler;

class CloudLoginGuard
{
public:
    static constexpr std::chrono::minutes kCallbackWindow{10};
    static inline const QString kScheme = QStringLiteral("quelbar");

    static CloudLoginGuard &instance();

    // The callback host of drive `panType`: "baidu" or "mobile139".
    static QString callbackHost(const QString &panType);

    void noteStarted(const QString &panType);
    // True, once per started login, for the drive's callback within the window.
    bool take(const QString &panType, const QUrl &url);

private:
    std::map<QString, std::chrono::system_clock::time_point> m_started;
};

// Device-supplied login addresses open only with https; http only on a
// loopback address (the demo device and the tests).
bool isOpenableLoginUrl(const QUrl &url);

// The login dialog's button: asks the device for the login address (China
// Mobile 139 also keeps its uuid) and opens it in the system browser. When no
// browser opens it, even after this ends, `notOpened` gets the address for
// the user to open by hand, as long as `context` lives.
QCoro::Task<> startCloudLogin(CloudSdk *sdk, const QObject *context = nullptr,
                              std::function<void(QUrl)> notOpened = {});

// Hands the callbacks of the URL scheme to a drive page's controller while
// the listener lives.
class CloudLoginListener : public QObject
{
    Q_OBJECT

public:
    CloudLoginListener(CloudSdk *sdk, ProtocolHandler *handler, QObject *parent = nullptr);

    // Binds with the callback when the guard lets it through.
    void onProtocolUrlReceived(const QUrl &url);

private:
    QPointer<CloudSdk> m_sdk;
};

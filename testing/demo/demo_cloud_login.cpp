/*
 * Ends a drive login by writing its callback URL to the client's local socket. completeCloudLogin
 * checks the drive name, then that the device was asked for that login, and only then connects;
 * each step that fails returns its own line for the console.
 */
#include "testing/demo/demo_cloud_login.h"

#include "testing/device/device_content.h"
#include "testing/device/pan_drives.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// Applies to connecting and to writing separately, so one call can block for about four seconds.
constexpr int kHandOverMs = 2000;

} // namespace

QString demoClientInstanceName()
{
    if (qEnvironmentVariableIsSet("NAS_INSTANCE_NAME"))
        return qEnvironmentVariable("NAS_INSTANCE_NAME");
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/quelbar-instance");
}

QString completeCloudLogin(const fixture::DeviceContent &content, const QString &drive, const QString &instanceName)
{
    // Case is ignored in the input, but the result has the one spelling that the lookup below
    // uses: "BAIDU" becomes "Baidu".
    const QString panType = drive.compare(u"baidu", Qt::CaseInsensitive) == 0       ? QStringLiteral("Baidu")
                            : drive.compare(u"mobile139", Qt::CaseInsensitive) == 0 ? QStringLiteral("Mobile139")
                                                                                     : QString();
    if (panType.isEmpty())
        return QStringLiteral("Cloud: say which drive, baidu or mobile139");
    if (!content.cloudLoginsAsked.contains(panType))
        return QStringLiteral("Cloud: no client has asked for the ") + panType
             + QStringLiteral(" login; press the drive's login button in the client first");
    // One line with the URL, as a later launch of the client sends it.
    QLocalSocket socket;
    socket.connectToServer(instanceName);
    if (!socket.waitForConnected(kHandOverMs))
        return QStringLiteral("Cloud: no running client listens on ") + instanceName;
    socket.write(fixture::cloudLoginCallback(panType) + '\n');
    // write only queues the bytes, and the socket is gone when this function returns, so the
    // sending is awaited here.
    const bool handedOver = socket.waitForBytesWritten(kHandOverMs);
    socket.disconnectFromServer();
    if (!handedOver)
        return QStringLiteral("Cloud: the client did not take the callback: ") + socket.errorString();
    return QStringLiteral("Cloud: the ") + panType + QStringLiteral(" login is done, its callback went to the client");
}

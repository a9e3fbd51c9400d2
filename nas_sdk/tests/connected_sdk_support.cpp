/*
 * Runs the SDK against a fake device and portal in the same process, with virtual time and
 * scripted network connections. One shared ConnectedSdk installs the clock and the connectivity
 * service, starts the fake, points the SDK's settings at it and only then initializes the SDK.
 * Between tests reset() brings the fake, the stored tables and the chosen server back to their
 * starting state, and empties the request logs last. Those logs are also how the number of probes
 * for each address is found.
 */
#include "connected_sdk_support.h"

#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

const QString probePath = QStringLiteral("/hollvue/user/isHomeNas");

const QString deviceStatusPath = QStringLiteral("/hollvue/misc/getSimpleSystemStatus");

// The device keeps one log for its wired and wireless addresses, so requests are told apart by the
// local address they came in on.
int requestsAt(const fixture::HttpServer &server, const QString &path, const QString &address)
{
    int count = 0;
    for (const fixture::HttpRequest &request : server.log().withPath(path))
        count += request.localAddress == QHostAddress(address) ? 1 : 0;
    return count;
}

int probesAt(const fixture::HttpServer &server, const QString &address)
{
    return requestsAt(server, probePath, address);
}

} // namespace

// Makes the SDK trust the fake portal and talk to it. The authority's certificate goes into a file
// named after the host, and a failed write throws before any setting changes.
void pointSdkAt(const fixture::FakeNas &nas)
{
    QString name = nas.portalHost();
    // The host may carry a port, and a colon is not allowed in file names on every platform.
    name.replace(u':', u'-');
    const QString caFile = QDir::home().filePath(QStringLiteral("fixture-ca-%1.pem").arg(name));
    if (!nas.writeCaCertificate(caFile))
        throw std::runtime_error("cannot write the test authority");
    // Starts from the current settings, so that those not named here are kept.
    SdkSettings settings = SdkSettings::current();
    settings.portalHost = nas.portalHost();
    settings.trustedCaFile = caFile;
    SdkSettings::setCurrent(settings);
}

// The three values must match at the same moment. False means that this did not happen while
// waiting.
bool waitForFrontStatus(const QUrl &uri, ServerConnectivity connectivity, ServerDisconnectType disconnectType)
{
    ServerManager &front = ServerManager::instance();
    return processEventsUntil([&] {
        return front.uri() == uri && front.connectivity() == connectivity && front.disconnectType() == disconnectType;
    });
}

void clearTaskStore()
{
    // A stored user is logged out first, while the row is still there; the tables are emptied
    // afterwards in one transaction.
    if (await(database().userDao().getUserInfo()))
        await(database().userDao().logout());
    await(database().connection().transaction([](SqliteDatabase &db) {
        db.executeScript("DELETE FROM task; DELETE FROM backup; DELETE FROM server; DELETE FROM \"user\"");
    }));
}

void signOutStoredUser()
{
    // With nobody stored there is nothing to undo, and no wait for a change of server.
    if (!await(database().userDao().getUserInfo()))
        return;
    clearTaskStore();
    waitForFrontStatus(originServerUri(), ServerConnectivity::wan);
}

// The order matters: the fake has its owner account and the SDK its settings before anything is
// initialized. Failure to start the fake is thrown with its own message.
std::unique_ptr<fixture::FakeNas> startSdkAgainstFakeNas()
{
    QString error;
    std::unique_ptr<fixture::FakeNas> nas = fixture::FakeNas::start({}, &error);
    if (!nas)
        throw std::runtime_error("fake device: " + error.toStdString());
    // The fake keeps the password as an MD5 hex digest; signInOwner sends the digest from
    // NasUser::md5sum for comparison.
    const QString passwordMd5 =
        QString::fromLatin1(QCryptographicHash::hash(ownerPassword.toUtf8(), QCryptographicHash::Md5).toHex());
    nas->device().state().addUser({ownerPhone, QStringLiteral("U1000"), passwordMd5, true, QStringLiteral("owner")});

    pointSdkAt(*nas);

    // The database worker's port exists before the server-manager worker looks for it.
    await(database().userDao().getUserInfo());
    await(NasSdk::initialize());
    await(ServerManager::instance().ensureInitialized());
    return nas;
}

// Needs the owner account that startSdkAgainstFakeNas adds. A refused sign-in throws, so a test
// does not go on without a session.
void signInOwner(fixture::FakeNas &nas)
{
    LoginOptions options;
    options.nasSn = nas.device().state().serial();
    const auto reply = await(NasSdk::userRepository()->login(ownerPhone, NasUser::md5sum(ownerPassword), options));
    if (!reply.status())
        throw std::runtime_error("the owner's sign-in failed: " + reply.toString().toStdString());
}

// Builds the whole setup on the first call. If that throws, the static stays unset and the next
// call tries again.
ConnectedSdk &ConnectedSdk::instance()
{
    // Left to the end of the process: the SDK's workers keep using it until then.
    static ConnectedSdk *sdk = new ConnectedSdk();
    return *sdk;
}

ConnectedSdk::ConnectedSdk()
    : m_clock(std::make_shared<VirtualClock>(toTimePoint(QDateTime(QDate(2026, 1, 5), QTime(9, 0)))))
    , m_connectivity(std::make_shared<ScriptedConnectivityService>(ConnectionList{ConnectionKind::wifi}))
{
    // Both are installed before the SDK starts, so that its start-up already runs on virtual time
    // and sees the scripted Wi-Fi.
    Clock::install(m_clock);
    ConnectivityService::install(m_connectivity);
    m_nas = startSdkAgainstFakeNas();
    // Kept from before any test has run; reset() puts these two back.
    m_startProfile = m_nas->device().state().profile();
    m_startContent = m_nas->device().content();
}

UserRepository &ConnectedSdk::repository()
{
    return *NasSdk::userRepository();
}

QUrl ConnectedSdk::wiredUri() const
{
    return QUrl(QStringLiteral("http://") + m_nas->wired().authority());
}

QUrl ConnectedSdk::wirelessUri() const
{
    return QUrl(QStringLiteral("http://") + m_nas->wireless().authority());
}

QUrl ConnectedSdk::relayUri() const
{
    return QUrl(QStringLiteral("https://") + m_nas->portalHost());
}

void ConnectedSdk::reset()
{
    // Other suites of the program point the SDK elsewhere.
    pointSdkAt(*m_nas);
    // Faults go first, so that nothing new is held once the waiting replies are let go.
    for (fixture::HttpServer *server : {&m_nas->device().server(), &m_nas->portal().server()}) {
        server->faults().clear();
        server->releaseHeldReplies();
    }
    clearTaskStore();
    m_nas->device().state().profile() = m_startProfile;
    m_nas->device().content() = m_startContent;
    m_nas->device().uploads().clear();
    m_nas->device().downloads().clear();
    // Codes sent by an earlier test would make the next send too soon.
    m_nas->portal().phoneCodes() = fixture::PhoneCodeBook();
    m_connectivity->setConnections({ConnectionKind::wifi});
    // Ends the pause of any re-probe that an earlier test started.
    m_clock->advance(std::chrono::seconds(4));
    // The choice is made again on the next request.
    await(ServerManager::instance().directUri());
    waitForStatus(originServerUri(), ServerConnectivity::wan);
    // Must come before the logs are emptied: a probe that is still running would otherwise be
    // counted in the next test.
    waitForProbeSetsToEnd();
    m_nas->device().server().log().clear();
    m_nas->portal().server().log().clear();
}

void ConnectedSdk::signIn()
{
    signInOwner(*m_nas);
}

bool ConnectedSdk::waitForStatus(const QUrl &uri, ServerConnectivity connectivity,
                                 ServerDisconnectType disconnectType)
{
    return waitForFrontStatus(uri, connectivity, disconnectType);
}

int ConnectedSdk::wiredProbes() const
{
    return probesAt(m_nas->device().server(), QString::fromLatin1(fixture::FakeDevice::wiredAddress));
}

int ConnectedSdk::wirelessProbes() const
{
    return probesAt(m_nas->device().server(), QString::fromLatin1(fixture::FakeDevice::wirelessAddress));
}

// The relay is reached through the portal, so its probes are in the portal's log and need no split
// by address.
int ConnectedSdk::relayProbes() const
{
    return m_nas->portal().server().log().withPath(probePath).size();
}

void ConnectedSdk::waitForProbeSetsToEnd()
{
    // A set asks each local address for its device status, probes it, then
    // probes the relay last.
    const fixture::HttpServer &device = m_nas->device().server();
    const QString wired = QString::fromLatin1(fixture::FakeDevice::wiredAddress);
    const QString wireless = QString::fromLatin1(fixture::FakeDevice::wirelessAddress);
    // A finished set leaves equal counts, for example one status request and one probe on each
    // local address and one relay probe. While a set runs, a status request without its probe, or
    // a wired probe without the relay's, keeps this waiting. After two seconds it gives up without
    // reporting it.
    processEventsUntil(
        [&] {
            return requestsAt(device, deviceStatusPath, wired) == wiredProbes()
                && requestsAt(device, deviceStatusPath, wireless) == wirelessProbes()
                && wiredProbes() == relayProbes();
        },
        std::chrono::seconds(2));
}

// Gives the fake device the SDK's clock, as milliseconds since the epoch, so that both sides move
// together when a test advances time.
std::chrono::milliseconds SdkTimeForDevice::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current()->now().time_since_epoch());
}

// dueAt counts from the epoch like now(), so it is a point in time and not a delay. A time already
// past needs no further advance to fire.
void SdkTimeForDevice::callAt(std::chrono::milliseconds dueAt, QObject *context, std::function<void()> action)
{
    Clock::current()->singleShotAt(Clock::TimePoint(std::chrono::duration_cast<Clock::TimePoint::duration>(dueAt)),
                                   context, std::move(action));
}

/*
 * Prepares the fake device and the signed-in SDK for a test, and gives the test its controller,
 * injected replies, logged requests and shown toasts. The ConnectedSdk instance is shared by all
 * environments, so the constructor resets it before setting the device up, and the destructor
 * takes the controller and the disk repository out of the locator again. Injection and log lookup
 * both build their path with devicePath, so a call is named the same way in both.
 */
#include "device_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/tests/toast_test_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/disk_repository.h"

#include <QCryptographicHash>

#include <stdexcept>

namespace {

// Adds the member to the device before logging in as that user. The device is given the MD5 of the
// password as lower-case hex and the login passes NasUser::md5sum of the same password, so the two
// forms have to agree. A refused login throws, which stops the test here instead of letting it run
// signed out.
void signInMember(ConnectedSdk &sdk)
{
    const QString passwordMd5 =
        QString::fromLatin1(QCryptographicHash::hash(memberPassword.toUtf8(), QCryptographicHash::Md5).toHex());
    sdk.nas().device().state().addUser({memberPhone, QStringLiteral("U1001"), passwordMd5, false, QStringLiteral("member")});
    LoginOptions options;
    options.nasSn = sdk.nas().device().state().serial();
    const auto reply = await(sdk.repository().login(memberPhone, NasUser::md5sum(memberPassword), options));
    if (!reply.status())
        throw std::runtime_error("the member's sign-in failed: " + reply.toString().toStdString());
}

} // namespace

QString devicePath(const char *call)
{
    return QStringLiteral("/hollvue/") + QString::fromLatin1(call);
}

DeviceManagerEnvironment::DeviceManagerEnvironment(Account account)
{
    // The tests compare toast texts literally, so the language is fixed to English.
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(QStringLiteral("en"));
    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.reset();
    // Set after the reset and before the sign-in, so that whatever the sign-in loads already sees
    // these values.
    device().state().profile().model = QStringLiteral("K7");
    device().content().unitStatus = Json{{"light", 1}, {"fan_auto", 0}, {"disk_sleep", 30}};
    if (account == Account::owner)
        sdk.signIn();
    else
        signInMember(sdk);
    if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
        throw std::runtime_error("the device was not reached");
    // Drops the requests made by signing in and connecting, so bodiesOf starts from an empty log.
    device().server().log().clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 900);
    // No pointer is kept, because takeToasts finds the host again through the window.
    new DialogHost(m_window.get());
}

DeviceManagerEnvironment::~DeviceManagerEnvironment()
{
    // Has to come before the window is reset, since the toasts are reached through the window's
    // dialog host.
    takeToasts();
    m_window.reset();
    Locator::instance().remove<DeviceSdk>();
    Locator::instance().remove<DiskRepository>();
    // Lets the replies still on their way land on nothing.
    drainEvents();
}

fixture::FakeDevice &DeviceManagerEnvironment::device()
{
    return ConnectedSdk::instance().nas().device();
}

UserRepository &DeviceManagerEnvironment::repository()
{
    return ConnectedSdk::instance().repository();
}

// Returns once a status is present, so a test may read systemStatus straight away. The destructor
// removes the controller from the locator, so the reference must not be used after the environment
// is gone.
DeviceSdk &DeviceManagerEnvironment::controller()
{
    DeviceSdk *controller = DeviceSdk::put(Locator::instance());
    if (!controller)
        throw std::runtime_error("no device controller");
    // The first status load of onInit lands before the test's own calls.
    if (!processEventsUntil([controller] { return controller->systemStatus().has_value(); }))
        throw std::runtime_error("the device status did not load");
    return *controller;
}

void DeviceManagerEnvironment::answer(const char *call, fixture::HttpResponse answer, int times)
{
    device().server().faults().inject(devicePath(call), fixture::Fault::answer(std::move(answer)).times(times));
}

// Counts what has arrived since the log was last cleared, including requests that the device
// refused.
QList<QByteArray> DeviceManagerEnvironment::bodiesOf(const char *call) const
{
    QList<QByteArray> bodies;
    for (const fixture::HttpRequest &request : ConnectedSdk::instance().nas().device().server().log().withPath(devicePath(call)))
        bodies.append(request.body);
    return bodies;
}

QStringList DeviceManagerEnvironment::takeToasts()
{
    return takeShownToasts(DialogHost::of(m_window.get())->toasts(), ConnectedSdk::instance().clock(), ToastQueue::kDefaultTime);
}

/*
 * Prepares the one shared ConnectedSdk for a test and cleans up after it. The constructor resets
 * and signs in before it builds the window and registers the DownloadSdk; the destructor takes
 * these down and detaches the clock. The static helpers reach the same shared device.
 */
#include "download_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/tests/toast_test_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/download/download_sdk.h"

#include <stdexcept>

using namespace std::chrono_literals;

DownloadEnvironment::DownloadEnvironment()
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(QStringLiteral("en"));
    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.reset();
    content() = fixture::DeviceContent();
    m_deviceTime = std::make_unique<SdkTimeForDevice>();
    device().server().setClock(m_deviceTime.get());
    sdk.signIn();
    if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
        throw std::runtime_error("the device was not reached");
    // Signing in leaves requests in the log; without this they would stay among those the tests
    // look through.
    device().server().log().clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1600, 1000);
    new DialogHost(m_window.get());
    m_sdk = Locator::instance().put(std::make_unique<DownloadSdk>());
}

DownloadEnvironment::~DownloadEnvironment()
{
    // Has to come first, as it reads the toasts through the window's DialogHost.
    takeToasts();
    m_window.reset();
    Locator::instance().remove<DownloadSdk>();
    drainEvents();
    device().server().faults().clear();
    // The server outlives m_deviceTime, so it must not keep a pointer to it.
    device().server().setClock(nullptr);
}

fixture::FakeDevice &DownloadEnvironment::device()
{
    return ConnectedSdk::instance().nas().device();
}

void DownloadEnvironment::addTask(fixture::Aria2Seed seed)
{
    if (seed.dir.isEmpty())
        seed.dir = QStringLiteral("/data/U1000/下载");
    content().aria2Tasks.append(fixture::aria2TaskRecord(seed, device().server().clock().now()));
}

void DownloadEnvironment::advance(std::chrono::milliseconds span, std::chrono::milliseconds step)
{
    // Time moves in whole steps: a span of 700 ms with a step of 500 ms moves it by 1000 ms.
    for (std::chrono::milliseconds moved{0}; moved < span; moved += step) {
        clock().advance(step);
        drainEvents();
    }
}

qsizetype DownloadEnvironment::requestsTo(const char *call)
{
    return device().server().log().withPath(QStringLiteral("/hollvue/") + QString::fromLatin1(call)).size();
}

QStringList DownloadEnvironment::takeToasts()
{
    return takeShownToasts(DialogHost::of(m_window.get())->toasts(), clock(), 6s);
}

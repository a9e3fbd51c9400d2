/*
 * Puts the process-wide fake device into a known state for one test, then lets the test seed it,
 * move its time and count the requests that reached it. The constructor replaces the content, ties
 * the device's clock to the SDK's virtual time, signs in and opens a window with a dialog host.
 * The static helpers all reach the same ConnectedSdk singleton, so two environments alive at once
 * would share and overwrite each other's state.
 */
#include "cloud_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/tests/toast_test_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/router/locator.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "testing/device/pan_drives.h"

#include <algorithm>
#include <stdexcept>

using namespace std::chrono_literals;

CloudEnvironment::CloudEnvironment()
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
    // Drops the requests made by the sign-in, so that the counts a test takes start from zero.
    clearLog();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1600, 1000);
    new DialogHost(m_window.get());
}

CloudEnvironment::~CloudEnvironment()
{
    // The toasts are found through the window's dialog host, so they have to be taken before the
    // window goes.
    takeToasts();
    m_window.reset();
    drainEvents();
    device().server().faults().clear();
    // The server was given a plain pointer to m_deviceTime, which is destroyed right after this
    // body, so the clock is detached here.
    device().server().setClock(nullptr);
}

fixture::FakeDevice &CloudEnvironment::device()
{
    return ConnectedSdk::instance().nas().device();
}

void CloudEnvironment::bind(const char *panType)
{
    content().cloudAccounts.insert(QString::fromLatin1(panType),
                                   Json{{"baidu_name", "baidu-user"}, {"msisdn", "13900000001"}, {"avatar_url", ""}});
}

qint64 CloudEnvironment::addTask(const char *panType, int status, const QString &updateTime)
{
    Json task = fixture::cloudTaskRecord(content(), QString::fromLatin1(panType), QStringLiteral("/下载/film.mp4"),
                                         1'000'000, device().server().clock().now());
    task["status"] = status;
    task["update_time"] = updateTime.toStdString();
    content().cloudTasks.append(task);
    // Gives -1 when the record carries no "task_id".
    return task.value("task_id", qint64(-1));
}

void CloudEnvironment::advance(std::chrono::milliseconds span, std::chrono::milliseconds step)
{
    // Time moves in whole steps, so a span that is no multiple of `step` overshoots: 1200 ms in
    // steps of 500 moves 1500. `step` must be above zero for the loop to end.
    for (std::chrono::milliseconds moved{0}; moved < span; moved += step) {
        clock().advance(step);
        settle();
    }
}

void CloudEnvironment::settle()
{
    // Looks the controllers up anew on each poll, since pages may come and go meanwhile; an absent
    // one counts as idle.
    const auto reading = [] {
        const auto *baidu = Locator::instance().find<BaiduSdk>();
        const auto *mobile = Locator::instance().find<MobileCloudSdk>();
        return (baidu && baidu->isReading()) || (mobile && mobile->isReading());
    };
    // A read may still be waiting in the event queue, where reading() would not see it, so events
    // are delivered before the wait. The second drain passes on what the answers themselves
    // queued.
    drainEvents();
    processEventsUntil([&reading] { return !reading(); });
    drainEvents();
}

qsizetype CloudEnvironment::requestsTo(const char *call)
{
    return device().server().log().withPath(QStringLiteral("/hollvue/") + QString::fromLatin1(call)).size();
}

qsizetype CloudEnvironment::taskListReads(const QString &status)
{
    const auto reads = device().server().log().withPath(QStringLiteral("/hollvue/pan/getTaskList"));
    return std::count_if(reads.begin(), reads.end(),
                         [&status](const fixture::HttpRequest &read) { return read.queryValue(QStringLiteral("status")) == status; });
}

qsizetype CloudEnvironment::panRequests()
{
    qsizetype count = 0;
    // Only the calls named here are counted, so a new "pan" call has to be added to the list.
    for (const char *call : {"getGlobalInfo", "getUserInfo", "getTaskList", "getDirList", "getLoginUrl", "panInit"})
        count += requestsTo((QByteArray("pan/") + call).constData());
    return count;
}

QByteArray CloudEnvironment::bodyOf(const char *call)
{
    const auto requests = device().server().log().withPath(QStringLiteral("/hollvue/") + QString::fromLatin1(call));
    // With no request or several, the result is a text such as "(2 requests)", so a failed
    // comparison shows the count.
    return requests.size() == 1 ? requests.first().body : QByteArray("(%1 requests)").replace("%1", QByteArray::number(requests.size()));
}

void CloudEnvironment::clearLog()
{
    device().server().log().clear();
}

QStringList CloudEnvironment::takeToasts()
{
    return takeShownToasts(DialogHost::of(m_window.get())->toasts(), clock(), 6s);
}

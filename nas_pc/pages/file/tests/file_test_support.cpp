#include "file_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/tests/toast_test_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/usb_model.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <qtestspontaneevent.h>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QString joined(const QStringList &paths)
{
    return paths.join(u',');
}

} // namespace

FileBrowserEnvironment::FileBrowserEnvironment()
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(QStringLiteral("en"));
    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.reset();
    content() = fixture::DeviceContent();
    device().tempTasks().clear();
    // The fake device's temporary tasks move on as the client's one-second polls do.
    m_deviceTime = std::make_unique<SdkTimeForDevice>();
    device().server().setClock(m_deviceTime.get());
    sdk.signIn();
    if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
        throw std::runtime_error("the device was not reached");
    device().server().log().clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    new DialogHost(m_window.get());
    m_fileSdk = &FileSdk::put(Locator::instance());
    m_operations = Locator::instance().put(std::make_unique<TaskFileOptSdk>());
    m_listeners.push_back(NasEventBus::on<FileOperationEvent>([this](const auto &) { m_events.append(QStringLiteral("operation")); }));
    m_listeners.push_back(NasEventBus::on<FileCopyEvent>([this](const auto &e) { m_events.append(u"copy "_s + e.target); }));
    m_listeners.push_back(NasEventBus::on<FileMoveEvent>(
        [this](const auto &e) { m_events.append(u"move "_s + joined(e.sources) + u" > "_s + e.target); }));
    m_listeners.push_back(NasEventBus::on<FileRemoveEvent>([this](const auto &e) { m_events.append(u"remove "_s + joined(e.sources)); }));
    m_listeners.push_back(NasEventBus::on<FileRenameEvent>(
        [this](const auto &e) { m_events.append(u"rename "_s + joined(e.sources) + u" > "_s + e.newName); }));
    m_listeners.push_back(NasEventBus::on<FolderCreateEvent>([this](const auto &) { m_events.append(QStringLiteral("folder")); }));
    m_listeners.push_back(NasEventBus::on<FileUnzipEvent>([this](const auto &) { m_events.append(QStringLiteral("unzip")); }));
}

FileBrowserEnvironment::~FileBrowserEnvironment()
{
    m_listeners.clear();
    takeToasts();
    m_window.reset();
    Locator::instance().remove<FileSdk>();
    Locator::instance().remove<UsbModel>();
    Locator::instance().remove<TaskFileOptSdk>();
    drainEvents();
    device().server().setClock(nullptr);
}

fixture::FakeDevice &FileBrowserEnvironment::device()
{
    return ConnectedSdk::instance().nas().device();
}

QMap<QString, fixture::DeviceFile> &FileBrowserEnvironment::files()
{
    return content().space(QStringLiteral("U1000"));
}

void FileBrowserEnvironment::pump(const bool &done, const std::function<bool()> &answer)
{
    VirtualClock &time = clock();
    // Time moves once the task waits a second or less on this thread (the
    // poll's wait): while its request is on its way only its far time-out is
    // armed. The transfer workers' watchdogs, once an earlier test started
    // them, tick every second on their own threads; moving time for them would
    // run through the time-out of a request still on its way.
    const auto shortWait = [&time] {
        const std::optional<Clock::TimePoint> due = time.nextDueOn(QThread::currentThread());
        return due && *due - time.now() <= 1s;
    };
    // Nor does it move far while no request reaches the device: a request
    // still on its way in real time would miss its connection time-out. The
    // server manager's probes do not count: moving time sends them, whether
    // or not the task's request got through.
    const fixture::RequestLog &log = device().server().log();
    const auto requestsReached = [&log] {
        return std::count_if(log.entries().begin(), log.entries().end(), [](const fixture::HttpRequest &request) {
            return request.path != u"/hollvue/user/isHomeNas" && request.path != u"/hollvue/misc/getSimpleSystemStatus";
        });
    };
    qsizetype seen = requestsReached();
    std::chrono::microseconds movedSinceRequest{0};
    // An answer given to a dialog counts like a request: what follows may
    // need time again.
    bool answered = false;
    const auto answerNow = [&] { return answer && (answered = answer()); };
    for (int pass = 0; !done && pass < 600; ++pass) {
        processEventsUntil([&] { return done || shortWait() || answerNow(); });
        if (done || !shortWait())
            continue;
        if (requestsReached() != seen || answered) {
            seen = requestsReached();
            answered = false;
            movedSinceRequest = {};
        }
        // Time moves at most 4 s before a request reaches the device and as
        // far again before its answer is read: 8 s stay under the 10 s
        // connection time-out.
        if (movedSinceRequest >= 4s) {
            // A dialog may still open and wait for its answer.
            processEventsUntil([&] { return done || requestsReached() != seen || answerNow(); });
            continue;
        }
        const auto step = std::max(std::chrono::duration_cast<std::chrono::microseconds>(*time.nextDue() - time.now()),
                                   std::chrono::microseconds::zero());
        time.advance(step);
        movedSinceRequest += step;
    }
}

QList<QByteArray> FileBrowserEnvironment::bodiesOf(const char *call) const
{
    QList<QByteArray> bodies;
    for (const fixture::HttpRequest &request : device().server().log().withPath(QStringLiteral("/hollvue/") + QString::fromLatin1(call)))
        bodies.append(request.body);
    return bodies;
}

QStringList FileBrowserEnvironment::takeToasts()
{
    return takeShownToasts(DialogHost::of(m_window.get())->toasts(), clock(), 3s);
}

QStringList FileBrowserEnvironment::takeEvents()
{
    return std::exchange(m_events, {});
}

namespace {

QWidget *underTheMiddleOf(QWidget *area)
{
    QWidget *window = area->window();
    return window->childAt(area->mapTo(window, area->rect().center()));
}

// Delivers `event` to `under` as the window system does: what a widget does
// not take goes on to its parents.
void deliverFromTheUser(QWidget *under, QEvent *event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    QApplication::instance()->notify(under, event);
}

PullAndF5 pullAndPressF5At(QWidget *under, const std::function<qsizetype()> &requests,
                           const std::function<bool()> &settled)
{
    PullAndF5 made{true};
    qsizetype before = requests();
    turnWheel(under, QPoint(10, 10), 2);
    processEventsUntil(settled);
    made.pull = requests() - std::exchange(before, requests());
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    deliverFromTheUser(under, &f5);
    processEventsUntil(settled);
    made.f5 = requests() - before;
    return made;
}

} // namespace

void turnWheel(QWidget *under, QPoint at, int notches)
{
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent wheel(at, under->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        deliverFromTheUser(under, &wheel);
    }
}

PullAndF5 pullAndPressF5(QAbstractItemView *view, const std::function<qsizetype()> &requests,
                         const std::function<bool()> &settled)
{
    QWidget *under = underTheMiddleOf(view->viewport());
    if (under != view->viewport())
        return {};
    return pullAndPressF5At(under, requests, settled);
}

PullAndF5 pullAndPressF5Over(QAbstractScrollArea *area, const QWidget *face, const std::function<qsizetype()> &requests,
                             const std::function<bool()> &settled)
{
    QWidget *under = underTheMiddleOf(area->viewport());
    if (!under || (under != face && !face->isAncestorOf(under)))
        return {};
    return pullAndPressF5At(under, requests, settled);
}

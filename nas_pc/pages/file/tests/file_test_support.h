#pragma once

// The file browser against the fake device: the owner signed in, a window
// with its dialog host, the device's temporary tasks on the SDK's virtual
// time, and the file events heard on the bus.
#include "connected_sdk_support.h"
#include "nas_core/notification/eventbus.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

class FileSdk;
class QAbstractItemView;
class QAbstractScrollArea;
class TaskFileOptSdk;

class FileBrowserEnvironment
{
public:
    FileBrowserEnvironment();
    ~FileBrowserEnvironment();

    static fixture::FakeDevice &device();
    static fixture::DeviceContent &content() { return device().content(); }
    // The owner's files.
    static QMap<QString, fixture::DeviceFile> &files();
    static VirtualClock &clock() { return ConnectedSdk::instance().clock(); }

    FileSdk &fileSdk() { return *m_fileSdk; }
    TaskFileOptSdk &operations() { return *m_operations; }

    // Runs `task` to its end; whenever it waits for time, moves time on to
    // the end of the wait. `answer` answers a dialog that the task waits for, when one is
    // open; true when it did.
    template<typename T>
    T run(QCoro::Task<T> task, const std::function<bool()> &answer = {})
    {
        return runUntilDone(std::move(task), [&](const bool &done) { pump(done, answer); });
    }

    // The bodies of the requests that reached a device call ("fs/cp").
    QList<QByteArray> bodiesOf(const char *call) const;
    // Every toast shown since the last call, in order.
    QStringList takeToasts();
    // The names of the file events fired since the last call, with their fields.
    QStringList takeEvents();

private:
    void pump(const bool &done, const std::function<bool()> &answer);

    std::unique_ptr<QWidget> m_window;
    FileSdk *m_fileSdk = nullptr;
    TaskFileOptSdk *m_operations = nullptr;
    std::unique_ptr<fixture::FixtureClock> m_deviceTime;
    QStringList m_events;
    std::vector<EventSubscription> m_listeners;
};

// Turns the mouse wheel by `notches` over `at` in `under`, as the window
// system delivers it; positive turns towards the top.
void turnWheel(QWidget *under, QPoint at, int notches);

// What a pull down over the middle of `view`'s rows and then F5 there each
// asked of the device (counted by `requests`), each waited for until
// `settled`; nothing when the pointer there does not find the rows.
struct PullAndF5
{
    bool reachesRows = false;
    qsizetype pull = 0;
    qsizetype f5 = 0;
    bool operator==(const PullAndF5 &) const = default;
    friend void PrintTo(const PullAndF5 &made, std::ostream *out)
    {
        *out << "{reachesRows " << made.reachesRows << ", pull " << made.pull << ", f5 " << made.f5 << '}';
    }
};
PullAndF5 pullAndPressF5(QAbstractItemView *view, const std::function<qsizetype()> &requests,
                         const std::function<bool()> &settled);
// The same over the middle of `area`'s viewport, where the pointer finds the
// list's empty view `face`, which stays over the rows; nothing when it does not.
PullAndF5 pullAndPressF5Over(QAbstractScrollArea *area, const QWidget *face, const std::function<qsizetype()> &requests,
                             const std::function<bool()> &settled);

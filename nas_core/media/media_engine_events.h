#pragma once

// The engine's events, copied out of libmpv on the event thread and handed to
// the player's thread as plain values.
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>
#include <vector>

struct mpv_handle;

namespace media {

struct EngineEvent
{
    enum class Kind { property, startFile, fileLoaded, endFile, log, reply, other };
    Kind kind = Kind::other;
    quint64 id = 0;      // the property's or the request's number
    QVariant value;      // a property's value; invalid while the engine has none
    int endReason = 0;   // mpv_end_file_reason of an end of file
    int error = 0;       // the engine's error code (end of file, reply)
    QString text;        // a log line
};

using EngineEvents = std::vector<EngineEvent>;

// Drains the engine's event queue on a thread of its own: the engine's wakeup
// callback only posts a drain here, and each drained batch goes to `deliver`
// on the thread of `receiver`. Stops (and joins its thread) before the engine
// handle is destroyed.
class EngineEventThread : public QObject
{
    Q_OBJECT

public:
    EngineEventThread(mpv_handle *engine, QObject *receiver, std::function<void(const EngineEvents &)> deliver);
    ~EngineEventThread() override;

    // No more wakeups or deliveries after this returns.
    void stop();

private:
    void drain();

    mpv_handle *m_engine;
    QObject *m_receiver;
    std::function<void(const EngineEvents &)> m_deliver;
    QThread m_thread;
    QObject *m_drainer = nullptr; // lives on m_thread
    std::atomic_bool m_drainQueued = false;
    bool m_stopped = false;
};

} // namespace media

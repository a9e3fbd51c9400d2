/*
 * Moves libmpv's events from its queue to the receiver's thread as plain values. The wakeup
 * callback posts a drain to m_drainer, drain copies events until the queue is empty, and the batch
 * is posted on to the receiver. m_drainQueued folds many wakeups into one drain. stop must run
 * while the engine handle is still valid, because it unsets the callback on it.
 */
#include "nas_core/media/media_engine_events.h"

#include <QMetaObject>

#include <mpv/client.h>

namespace media {

namespace {

// Copies nested arrays and maps by calling itself, so the result holds no pointer into libmpv's
// memory. Formats not listed give an invalid QVariant.
QVariant nodeValue(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_INT64:
        return qint64(node.u.int64);
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(nodeValue(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), nodeValue(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

QVariant propertyValue(const mpv_event_property &property)
{
    // A property that is unavailable at the moment arrives without data.
    if (!property.data)
        return {};
    switch (property.format) {
    case MPV_FORMAT_NODE:
        return nodeValue(*static_cast<const mpv_node *>(property.data));
    case MPV_FORMAT_FLAG:
        return *static_cast<const int *>(property.data) != 0;
    case MPV_FORMAT_DOUBLE:
        return *static_cast<const double *>(property.data);
    case MPV_FORMAT_INT64:
        return qint64(*static_cast<const int64_t *>(property.data));
    case MPV_FORMAT_STRING:
        // For a string, data points to the char pointer and not to the characters, hence the extra
        // dereference.
        return QString::fromUtf8(*static_cast<const char *const *>(property.data));
    default:
        return {};
    }
}

EngineEvent copyEvent(const mpv_event &raw)
{
    EngineEvent event;
    // The number given when the property was observed or the request was sent; it is how the
    // receiver tells them apart.
    event.id = raw.reply_userdata;
    event.error = raw.error;
    switch (raw.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        event.kind = EngineEvent::Kind::property;
        event.value = propertyValue(*static_cast<const mpv_event_property *>(raw.data));
        break;
    case MPV_EVENT_START_FILE:
        event.kind = EngineEvent::Kind::startFile;
        break;
    case MPV_EVENT_FILE_LOADED:
        event.kind = EngineEvent::Kind::fileLoaded;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(raw.data);
        event.kind = EngineEvent::Kind::endFile;
        event.endReason = end->reason;
        // Replaces the general error copied above: for this event libmpv puts the code into the
        // event's own data.
        event.error = end->error;
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(raw.data);
        event.kind = EngineEvent::Kind::log;
        // Log texts from libmpv end with a line break, which trimmed() takes off.
        event.text = (QString::fromUtf8(message->prefix) + QStringLiteral(": ") + QString::fromUtf8(message->text)).trimmed();
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        event.kind = EngineEvent::Kind::reply;
        break;
    default:
        break;
    }
    return event;
}

} // namespace

EngineEventThread::EngineEventThread(mpv_handle *engine, QObject *receiver,
                                     std::function<void(const EngineEvents &)> deliver)
    : m_engine(engine)
    , m_receiver(receiver)
    , m_deliver(std::move(deliver))
{
    m_thread.setObjectName(QStringLiteral("media-events"));
    // Has no parent, since Qt refuses to move an object with a parent to another thread.
    m_drainer = new QObject;
    m_drainer->moveToThread(&m_thread);
    m_thread.start();
    mpv_set_wakeup_callback(
        m_engine,
        [](void *context) {
            auto *self = static_cast<EngineEventThread *>(context);
            // exchange returns the old value: true means a drain is already posted and will read
            // this event too. The callback runs on a libmpv thread and may not call the client
            // API, so it only posts.
            if (self->m_drainQueued.exchange(true))
                return;
            QMetaObject::invokeMethod(self->m_drainer, [self] { self->drain(); }, Qt::QueuedConnection);
        },
        this);
    // Events queued before the callback was set.
    m_drainQueued = true;
    QMetaObject::invokeMethod(m_drainer, [this] { drain(); }, Qt::QueuedConnection);
}

EngineEventThread::~EngineEventThread()
{
    stop();
}

void EngineEventThread::stop()
{
    // The destructor calls this again after an explicit stop, when the engine may already be
    // destroyed.
    if (m_stopped)
        return;
    m_stopped = true;
    // The callback goes first, so that no wakeup can post to m_drainer while the thread ends and
    // the object is deleted.
    mpv_set_wakeup_callback(m_engine, nullptr, nullptr);
    m_thread.quit();
    m_thread.wait();
    // Deleted here once its thread has ended, not later from that thread's
    // end: that would need the application object, which a player released
    // with the process's last objects has outlived.
    delete m_drainer;
    m_drainer = nullptr;
}

void EngineEventThread::drain()
{
    // Cleared before reading: an event that arrives during the loop then posts another drain, at
    // worst an empty one. Cleared afterwards, a wakeup just after the last read would be lost.
    m_drainQueued = false;
    EngineEvents batch;
    for (;;) {
        // A timeout of 0 returns at once when the queue is empty. The event is valid only until
        // the next call, so it is copied before the loop goes on.
        const mpv_event *raw = mpv_wait_event(m_engine, 0);
        if (!raw || raw->event_id == MPV_EVENT_NONE)
            break;
        EngineEvent event = copyEvent(*raw);
        if (event.kind != EngineEvent::Kind::other)
            batch.push_back(std::move(event));
    }
    if (batch.empty())
        return;
    // The posted call carries its own copies of the function and the batch, so it does not touch
    // this object, which may be gone by then.
    QMetaObject::invokeMethod(
        m_receiver, [deliver = m_deliver, batch = std::move(batch)] { deliver(batch); }, Qt::QueuedConnection);
}

} // namespace media

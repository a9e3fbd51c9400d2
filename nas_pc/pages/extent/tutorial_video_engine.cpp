#include "nas_pc/pages/extent/tutorial_video_engine.h"

#include "nas_sdk/log/log.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <mpv/client.h>
#include <mpv/render.h>

namespace {

using namespace Qt::StringLiterals;

enum PropertyId : uint64_t { kPause = 1, kBuffering, kPosition, kDuration, kIdle };

void setOption(mpv_handle *mpv, const char *name, const char *value)
{
    if (mpv_set_option_string(mpv, name, value) < 0)
        Log::e(u"mpv option refused: "_s + QString::fromLatin1(name));
}

bool isHeadless()
{
    return QGuiApplication::platformName() == u"offscreen" || QGuiApplication::platformName() == u"minimal";
}

} // namespace

TutorialVideoEngine::TutorialVideoEngine(QObject *parent)
    : QObject(parent)
{
    m_mpv = mpv_create();
    if (!m_mpv) {
        fail(u"The video engine could not start."_s);
        return;
    }
    setOption(m_mpv, "config", "no");
    setOption(m_mpv, "load-scripts", "no");
    setOption(m_mpv, "ytdl", "no");
    setOption(m_mpv, "terminal", "no");
    setOption(m_mpv, "msg-level", "all=error");
    setOption(m_mpv, "vo", "libmpv");
    setOption(m_mpv, "idle", "yes");
    setOption(m_mpv, "pause", "yes");
    setOption(m_mpv, "demuxer-max-bytes", "32MiB");
    setOption(m_mpv, "demuxer-lavf-o", "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]");
    if (isHeadless())
        setOption(m_mpv, "ao", "null");
    if (mpv_initialize(m_mpv) < 0) {
        fail(u"The video engine could not start."_s);
        return;
    }
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        fail(u"The video engine cannot draw here."_s);
        return;
    }
    mpv_observe_property(m_mpv, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, kBuffering, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, kPosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, kDuration, "duration", MPV_FORMAT_DOUBLE);
    // The callbacks run on the engine's threads: they only post.
    mpv_set_wakeup_callback(
        m_mpv,
        [](void *context) {
            auto *engine = static_cast<TutorialVideoEngine *>(context);
            QMetaObject::invokeMethod(engine, &TutorialVideoEngine::drainEvents, Qt::QueuedConnection);
        },
        this);
    mpv_render_context_set_update_callback(
        m_render,
        [](void *context) {
            auto *engine = static_cast<TutorialVideoEngine *>(context);
            QMetaObject::invokeMethod(engine, &TutorialVideoEngine::renderFrame, Qt::QueuedConnection);
        },
        this);
}

TutorialVideoEngine::~TutorialVideoEngine()
{
    if (m_render) {
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
        mpv_render_context_free(m_render);
    }
    if (m_mpv)
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    if (m_mpv)
        mpv_terminate_destroy(m_mpv);
}

void TutorialVideoEngine::open(const QUrl &address)
{
    m_address = address;
    if (!isReady())
        return;
    const QString scheme = address.scheme();
    if (scheme != u"http" && scheme != u"https" && !address.isLocalFile()) {
        fail(u"This video address cannot be played."_s);
        return;
    }
    setFlag("pause", true);
    const QByteArray target = address.isLocalFile() ? address.toLocalFile().toUtf8() : address.toEncoded();
    const char *command[] = {"loadfile", target.constData(), nullptr};
    if (mpv_command_async(m_mpv, 0, command) < 0)
        fail(u"This video address cannot be played."_s);
}

void TutorialVideoEngine::play()
{
    setFlag("pause", false);
}

void TutorialVideoEngine::pause()
{
    setFlag("pause", true);
}

void TutorialVideoEngine::playPause()
{
    setFlag("pause", playing.value());
}

void TutorialVideoEngine::setVolume(int percent)
{
    if (!isReady())
        return;
    double volume = std::clamp(percent, 0, 100);
    mpv_set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
}

void TutorialVideoEngine::seek(double seconds)
{
    if (!isReady())
        return;
    const QByteArray target = QByteArray::number(std::max(0.0, seconds));
    const char *command[] = {"seek", target.constData(), "absolute", nullptr};
    mpv_command_async(m_mpv, 0, command);
}

void TutorialVideoEngine::setNoAdvance(bool noAdvance)
{
    m_noAdvance = noAdvance;
    if (isReady())
        setText("keep-open", noAdvance ? "yes" : "no");
}

void TutorialVideoEngine::setFrameSize(QSize size)
{
    if (size.isEmpty() || size == m_frameSize)
        return;
    m_frameSize = size;
    renderFrame();
}

void TutorialVideoEngine::setFlag(const char *name, bool value)
{
    if (!isReady())
        return;
    int flag = value ? 1 : 0;
    mpv_set_property_async(m_mpv, 0, name, MPV_FORMAT_FLAG, &flag);
}

void TutorialVideoEngine::setText(const char *name, const char *value)
{
    if (!isReady())
        return;
    char *text = const_cast<char *>(value);
    mpv_set_property_async(m_mpv, 0, name, MPV_FORMAT_STRING, &text);
}

void TutorialVideoEngine::fail(const QString &reason)
{
    Log::e(u"tutorial video: "_s + reason);
    failed.set(true);
}

void TutorialVideoEngine::drainEvents()
{
    while (m_mpv) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end && end->reason == MPV_END_FILE_REASON_ERROR)
                fail(QString::fromUtf8(mpv_error_string(end->error)));
            continue;
        }
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto *property = static_cast<mpv_event_property *>(event->data);
        const bool known = property->data != nullptr;
        switch (event->reply_userdata) {
        case kPause:
            playing.set(known && !*static_cast<int *>(property->data));
            break;
        case kBuffering:
            buffering.set(known && *static_cast<int *>(property->data));
            break;
        case kPosition:
            position.set(known ? *static_cast<double *>(property->data) : 0);
            break;
        case kDuration:
            duration.set(known ? *static_cast<double *>(property->data) : 0);
            break;
        default:
            break;
        }
    }
}

void TutorialVideoEngine::renderFrame()
{
    if (!m_render || !(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    QImage image(m_frameSize, QImage::Format_RGB32);
    int size[2] = {image.width(), image.height()};
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(m_render, params) < 0)
        return;
    m_frame = std::move(image);
    emit frameChanged();
}

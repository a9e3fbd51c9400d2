/*
 * Shows a player's video, through an OpenGL child widget where a context can be made current and
 * otherwise through software frames kept in an image. Both ways follow one order: create a render
 * context on the player's engine, call attachView so that the engine draws into it, repaint when
 * the engine announces a frame, and call detachView before the context is freed. The engine
 * announces frames on its own threads, so those calls are queued to the widget's thread. Releasing
 * may be asked for several times, by the player, the GL context or a destructor, and does nothing
 * once the context pointers are null.
 */
#include "nas_core/media/media_video_view.h"

#include "nas_core/media/media_player.h"
#include "nas_sdk/log/log.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace {

using namespace Qt::StringLiterals;

// Frames rendered by the engine into the widget's framebuffer.
class GlVideoSurface : public QOpenGLWidget
{
public:
    // `attached` runs once the engine can draw here, `detached` before it no longer can,
    // `drawn` after a new frame was drawn.
    GlVideoSurface(mpv_handle *engine, std::function<void()> attached, std::function<void()> detached,
                   std::function<void()> drawn, QWidget *parent)
        : QOpenGLWidget(parent)
        , m_engine(engine)
        , m_attached(std::move(attached))
        , m_detached(std::move(detached))
        , m_drawn(std::move(drawn))
    {
    }
    ~GlVideoSurface() override { release(); }

    void release()
    {
        if (!m_context)
            return;
        // The player first moves the engine to its null output, so playback goes on without this
        // context. The GL context is then made current because freeing deletes the engine's GL
        // objects in it.
        m_detached();
        makeCurrent();
        mpv_render_context_free(m_context);
        m_context = nullptr;
        doneCurrent();
    }

protected:
    // Runs again whenever Qt gives the widget a new GL context; release() has by then cleared
    // m_context, and a fresh one is made.
    void initializeGL() override
    {
        mpv_opengl_init_params init{[](void *, const char *name) -> void * {
                                        QOpenGLContext *current = QOpenGLContext::currentContext();
                                        return current ? reinterpret_cast<void *>(current->getProcAddress(name)) : nullptr;
                                    },
                                    nullptr};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        // Qt drops the widget's GL context when the widget moves to another window and
        // initialises a new one; the engine's drawing state goes with the old context, or
        // the new one cannot be made and the video stays black.
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlVideoSurface::release,
                Qt::UniqueConnection);
        if (mpv_render_context_create(&m_context, m_engine, params) < 0) {
            // m_attached is not called on this path, so the engine keeps its null output, and
            // paintGL finds no context and returns.
            m_context = nullptr;
            Log::e(u"video view: the engine cannot draw with OpenGL"_s);
            return;
        }
        // Called on the engine's threads: only schedule a repaint.
        mpv_render_context_set_update_callback(
            m_context,
            [](void *surface) {
                QMetaObject::invokeMethod(static_cast<QOpenGLWidget *>(surface), qOverload<>(&QWidget::update),
                                          Qt::QueuedConnection);
            },
            this);
        // Comes after the context was created, because the engine's output cannot be switched to a
        // view without one.
        m_attached();
    }

    void paintGL() override
    {
        if (!m_context)
            return;
        // The framebuffer is measured in device pixels: a widget of 640 by 360 at a ratio of 1.5
        // is drawn at 960 by 540.
        const qreal ratio = devicePixelRatioF();
        mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
        // OpenGL counts framebuffer rows from the bottom, so the picture would otherwise stand on
        // its head.
        int flipY = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        // Qt also repaints for its own reasons, such as a resize. The current frame is then drawn
        // again, but m_drawn is not called.
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_render_context_render(m_context, params);
        // Queued, so that listeners run after this paint has finished and not in the middle of it.
        if (newFrame)
            QMetaObject::invokeMethod(this, m_drawn, Qt::QueuedConnection);
    }

private:
    mpv_handle *m_engine;
    std::function<void()> m_attached;
    std::function<void()> m_detached;
    std::function<void()> m_drawn;
    mpv_render_context *m_context = nullptr;
};

} // namespace

// Tried once and remembered for the life of the process. Creating a context is not proof enough,
// so it is also made current on an offscreen surface, which needs no window.
bool MediaVideoView::openGlAvailable()
{
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        return surface.isValid() && context.makeCurrent(&surface);
    }();
    return available;
}

MediaVideoView::MediaVideoView(MediaPlayer *player, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The view then has neither surface nor software context, and paintEvent fills it with black.
    if (!player || !player->isReady())
        return;
    connect(player, &MediaPlayer::aboutToRelease, this, &MediaVideoView::release);
    if (openGlAvailable()) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The surface may call these after the player has gone, so they hold a guarded pointer
        // instead of the raw one.
        const QPointer<MediaPlayer> drawn(player);
        const auto attached = [drawn] {
            if (drawn)
                drawn->attachView();
        };
        const auto detached = [drawn] {
            if (drawn)
                drawn->detachView();
        };
        // No render context exists yet: initializeGL makes it when the widget is first shown, and
        // the player is attached then.
        m_glSurface = new GlVideoSurface(player->m_engine, attached, detached, [this] { emit frameReady(); }, this);
        layout->addWidget(m_glSurface);
        return;
    }
    createSoftwareContext();
}

MediaVideoView::~MediaVideoView()
{
    // Done here, not left to the child surface's own destructor, which runs later, when this
    // object is only a QWidget.
    release();
}

void MediaVideoView::createSoftwareContext()
{
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_softwareContext, m_player->m_engine, params) < 0) {
        m_softwareContext = nullptr;
        Log::e(u"video view: the engine cannot draw in software either"_s);
        return;
    }
    m_player->attachView();
    mpv_render_context_set_update_callback(
        m_softwareContext,
        [](void *view) {
            QMetaObject::invokeMethod(static_cast<MediaVideoView *>(view), &MediaVideoView::renderSoftwareFrame,
                                      Qt::QueuedConnection);
        },
        this);
}

void MediaVideoView::renderSoftwareFrame()
{
    // Besides skipping calls without a new frame, this catches queued calls that arrive after
    // release() has cleared the context.
    if (!m_softwareContext || !(mpv_render_context_update(m_softwareContext) & MPV_RENDER_UPDATE_FRAME))
        return;
    // A view without a size still takes its frames, at 16 by 9 pixels, so that frameReady is
    // emitted.
    const QSize size = this->size().isEmpty() ? QSize(16, 9) : this->size();
    QImage image(size, QImage::Format_RGB32);
    // Size, stride and pixel pointer all describe `image`, which must outlive the render call.
    // "bgr0" matches the byte order of Format_RGB32 on little-endian machines.
    int dimensions[2] = {image.width(), image.height()};
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(m_softwareContext, params) < 0)
        return;
    // Replaced only after a successful render, so a failed one leaves the last picture on screen.
    m_frame = std::move(image);
    update();
    emit frameReady();
}

void MediaVideoView::paintEvent(QPaintEvent *)
{
    // The OpenGL surface fills the whole view through the layout and paints itself.
    if (m_glSurface)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Stretched to the view, so after a resize the old frame fills the new size until another is
    // rendered.
    if (!m_frame.isNull())
        painter.drawImage(rect(), m_frame);
}

void MediaVideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_softwareContext)
        renderSoftwareFrame();
}

void MediaVideoView::release()
{
    // m_glSurface only ever holds a GlVideoSurface, which the cast relies on. It detaches the
    // player itself; the software path below has to do so here.
    if (auto *surface = static_cast<GlVideoSurface *>(m_glSurface))
        surface->release();
    if (m_softwareContext) {
        if (m_player)
            m_player->detachView();
        // Cleared before the context is freed, so the engine's threads schedule no more calls on
        // this view.
        mpv_render_context_set_update_callback(m_softwareContext, nullptr, nullptr);
        mpv_render_context_free(m_softwareContext);
        m_softwareContext = nullptr;
    }
}

#pragma once

// Draws a video MediaPlayer through libmpv's render API: on the GPU in a
// QOpenGLWidget when an OpenGL context can be made, else in software
// (frames rendered into an image and painted). The view does not own the player;
// the player draws into the view from when the view can draw (on the GPU, once
// it is first shown) until it goes.
#include <QImage>
#include <QPointer>
#include <QWidget>

class MediaPlayer;
struct mpv_render_context;

class MediaVideoView : public QWidget
{
    Q_OBJECT

public:
    explicit MediaVideoView(MediaPlayer *player, QWidget *parent = nullptr);
    ~MediaVideoView() override;

    // Whether frames are drawn on the GPU.
    bool usesOpenGl() const { return m_glSurface != nullptr; }
    // The last frame drawn in software (empty on the GPU path).
    const QImage &softwareFrame() const { return m_frame; }

    // Whether this machine can give the view an OpenGL context (checked once).
    static bool openGlAvailable();

signals:
    // A new frame was drawn (in software: into softwareFrame()).
    void frameReady();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createSoftwareContext();
    void renderSoftwareFrame();
    void release();

    QPointer<MediaPlayer> m_player;
    QWidget *m_glSurface = nullptr;
    mpv_render_context *m_softwareContext = nullptr;
    QImage m_frame;
};

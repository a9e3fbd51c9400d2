#pragma once

// A small video engine over libmpv for the extension's tutorial: it opens one
// address, renders frames in software (no GPU needed) and publishes its state.
// When libmpv cannot start or the video cannot be read, it fails soft:
// `failed` is set (the reason goes to the log) and nothing plays.
#include "nas_core/observable/observable.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

struct mpv_handle;
struct mpv_render_context;

class TutorialVideoEngine : public QObject
{
    Q_OBJECT

public:
    explicit TutorialVideoEngine(QObject *parent = nullptr);
    ~TutorialVideoEngine() override;

    bool isReady() const { return m_render != nullptr; }

    // Opens `address` (http, https or a local file) without playing it.
    void open(const QUrl &address);
    void play();
    void pause();
    void playPause();
    void setVolume(int percent);
    void seek(double seconds);
    // While set, the end of the video keeps its last frame instead of
    // going on to another item.
    void setNoAdvance(bool noAdvance);
    bool noAdvance() const { return m_noAdvance; }
    // The size frames are drawn at (the view's).
    void setFrameSize(QSize size);
    const QImage &frame() const { return m_frame; }
    QUrl address() const { return m_address; }

    Observable<bool> playing{false};
    Observable<bool> buffering{false};
    Observable<double> position{0};
    Observable<double> duration{0};
    Observable<bool> failed{false};
    // Whether the control bar shows (the pointer is over the view).
    Observable<bool> showControlBar{true};

signals:
    void frameChanged();

private:
    void drainEvents();
    void renderFrame();
    // Changes are sent without waiting: a synchronous call from this thread
    // could wait for a frame that only this thread draws.
    void setFlag(const char *name, bool value);
    void setText(const char *name, const char *value);
    void fail(const QString &reason);

    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    QImage m_frame;
    QSize m_frameSize{351, 207};
    QUrl m_address;
    bool m_noAdvance = false;
};

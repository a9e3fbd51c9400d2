#pragma once

// Film pictures of the poster wall through the image cache: a chain of
// sources tried in turn (the device's copy, the metadata source's address,
// the device's thumbnail of the video file), the default film icon when all
// of them fail. Outside hosts are asked only over https; keys hold no session.
#include "nas_core/image/image_cache.h"
#include "nas_sdk/struct/movie_wall.h"

#include <QImage>
#include <QObject>

#include <vector>

class QPainter;
class QWidget;

namespace poster {

// The device's large thumbnail of a video file of `uname`.
std::optional<ImageRequest> fileThumbnail(const QString &path, const QString &uname, QSize size);

// A film's poster, else its web poster; nothing without poster entry.
std::vector<ImageRequest> posterOnlyChain(const SdkFilmsDetailList &film, QSize size);
// The poster chain; the file's thumbnail without poster entry.
std::vector<ImageRequest> posterChain(const SdkFilmsDetailList &film, QSize size);
// A film's first backdrop, else its web address; nothing without backdrop.
std::vector<ImageRequest> backdropChain(const SdkFilmsDetailList &film, QSize size);
// The backdrop chain; the file's thumbnail without backdrop entry.
std::vector<ImageRequest> backdropOrThumbnailChain(const SdkFilmsDetailList &film, QSize size);

// The size the film pages decode a backdrop at: the width of `view`'s window
// (at least the smallest window's), 16:9, in device pixels.
QSize backdropSize(const QWidget *view);
// The device's copy of the film's first backdrop, loaded unseen ahead of the
// film page: given up after 3 s, its bytes kept 88230 s. None without one.
std::optional<ImageRequest> backdropPreload(const SdkFilmsDetailList &film, QSize size);

// Loads the first source of a chain that gives a picture.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override;

    // Starts over with `chain` (an empty chain fails at once).
    void load(std::vector<ImageRequest> chain);
    // Stops a load under way (the view left the screen); load() again to resume.
    void cancel();
    // The view went: as cancel(), and a thumbnail of a video file is let go
    // of, here and in the image memory cache; load() again to show it.
    void release();

    const QImage &image() const { return m_image; }
    bool failed() const { return m_failed; }
    bool started() const { return m_started; }
    // Started and still waiting for the first source of its chain.
    bool waitingForFirst() const { return m_started && m_image.isNull() && !m_failed && m_position <= 1; }

signals:
    void changed();

private:
    void next();

    std::vector<ImageRequest> m_chain;
    std::size_t m_position = 0;
    ImageCache::Ticket m_ticket = 0;
    QImage m_image;
    bool m_failed = false;
    bool m_started = false;
};

// The picture scaled to cover `rect`, cropped, inside rounded corners.
void paintCover(QPainter &painter, const QRectF &rect, const QImage &image, qreal radius);
// The default film icon on its translucent dark-blue box.
void paintFilmFallback(QPainter &painter, const QRectF &rect, qreal radius);

} // namespace poster

#pragma once

// One film of a poster-wall row: its picture covering the tile, the quality
// mark at the top left, a caption bar along the bottom (the caption scrolls
// while the pointer is over the tile and it is longer than 9 characters,
// unless the row has its own rule; a strip above it may show one more line) and an orange frame while the
// pointer is over it. The picture loads when the tile is first painted and
// stops loading when the tile goes away; a thumbnail of the film's file is
// then let go of.
#include "nas_pc/pages/poster/poster_picture.h"

#include "nas_pc/pages/poster/hover_tile.h"

#include <functional>

class FilmTile : public HoverTile
{
    Q_OBJECT

public:
    // poster: the film's poster, else its file's thumbnail; posterOnly: the
    // poster, else the default icon, its poster list logged; backdrop: the
    // backdrop, else the thumbnail.
    enum class Picture { poster, posterOnly, backdrop };

    FilmTile(SdkFilmsDetailList film, QString caption, Picture picture, bool showMark, QWidget *parent = nullptr);

    // The sources a tile's picture is tried from, in turn.
    static std::vector<ImageRequest> pictureChain(Picture picture, const SdkFilmsDetailList &film, QSize size);

    const SdkFilmsDetailList &film() const { return m_film; }
    QString caption() const { return m_caption; }
    // Every source of the picture failed: the default film icon is shown.
    bool pictureFailed() const { return m_loader.failed(); }
    bool showsPicture() const { return !m_loader.image().isNull(); }
    // The film's poster is on its way: the default film icon stands in for
    // it. Not while its web copy loads after the device's failed.
    bool showsPlaceholder() const;
    // A new caption, shown at once (a language switch).
    void setCaption(QString caption);
    // Whether the caption scrolls while hovered, in place of the default rule
    // (longer than 9 characters).
    void setCaptionScrolls(bool scrolls);
    // The line over the caption, centred; none when empty.
    void setStrip(const QString &text);
    QString strip() const { return m_strip; }
    // The caption view on show (it scrolls as a marquee or is cut with an ellipsis).
    QWidget *captionView() const { return m_captionView; }
    // Loads the film's backdrop unseen with the picture, so that the film
    // page finds it in the image cache.
    void setPreloadsBackdrop(bool preloads) { m_preloadsBackdrop = preloads; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCaption();
    QRect captionRect() const;
    void preloadBackdrop();

    SdkFilmsDetailList m_film;
    QString m_caption;
    QString m_strip;
    QWidget *m_captionView = nullptr;
    std::optional<bool> m_captionScrolls;
    Picture m_picture;
    bool m_showMark;
    poster::PictureLoader m_loader;
    bool m_preloadsBackdrop = false;
    bool m_backdropPreloaded = false;
    ImageCache::Ticket m_backdropTicket = 0;
};

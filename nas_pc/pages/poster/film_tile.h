#pragma once

// One film of a poster-wall row: its picture covering the tile, the quality
// mark at the top left, a caption bar along the bottom (the caption scrolls
// while the pointer is over the tile and it is longer than 9 characters; a
// strip above it may show one more line) and an orange frame while the
// pointer is over it. The picture loads when the tile is first painted and
// stops loading when the tile goes away.
#include "nas_pc/pages/poster/poster_picture.h"

#include "nas_pc/pages/poster/hover_tile.h"

#include <functional>

class FilmTile : public HoverTile
{
    Q_OBJECT

public:
    enum class Picture { poster, backdrop };

    FilmTile(SdkFilmsDetailList film, QString caption, Picture picture, bool showMark, QWidget *parent = nullptr);

    const SdkFilmsDetailList &film() const { return m_film; }
    QString caption() const { return m_caption; }
    // A new caption, shown at once (a language switch).
    void setCaption(QString caption);
    // The line over the caption, centred; none when empty.
    void setStrip(const QString &text);
    QString strip() const { return m_strip; }
    // The caption view on show (it scrolls as a marquee or is cut with an ellipsis).
    QWidget *captionView() const { return m_captionView; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCaption();
    QRect captionRect() const;

    SdkFilmsDetailList m_film;
    QString m_caption;
    QString m_strip;
    QWidget *m_captionView = nullptr;
    Picture m_picture;
    bool m_showMark;
    poster::PictureLoader m_loader;
};

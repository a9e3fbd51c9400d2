#pragma once

// One film of a poster-wall row: its picture covering the tile, the quality
// mark at the top left, a caption bar along the bottom and an orange frame
// while the pointer is over it. The picture loads when the tile is first
// painted and stops loading when the tile goes away.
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
    void setCaption(QString caption);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SdkFilmsDetailList m_film;
    QString m_caption;
    Picture m_picture;
    bool m_showMark;
    poster::PictureLoader m_loader;
};

#pragma once

// A film card of the tag and all-films lists: a film tile with the episode
// count of a series over its caption, which loads its film's backdrop unseen
// for the film page. Half a second after the pointer comes
// over it, it tells its backdrop and position, even when the pointer has
// left by then.
#include "nas_pc/pages/poster/film_tile.h"

class AllFilmItemWidget : public FilmTile
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kHoverDelay{500};

    AllFilmItemWidget(int index, SdkFilmsDetailList film, QWidget *parent = nullptr);

    int index() const { return m_index; }
    // The episode strip's text: the count of episodes, else the episode, else none.
    QString getEpisodeName() const;

signals:
    // The device address of the first backdrop (empty without one) and the card's index.
    void hovered(const QString &backdrop, int index);

private:
    int m_index;
};

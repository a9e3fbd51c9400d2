#pragma once

// What the tag list and the all-films page share: over the poster wall's
// background, a back arrow, a heading row ending in the counter (the
// position of the card last hovered, "/", the total), and the grid of film
// cards over a paged film list. The first page loads when the page is first
// shown; a pull at the top loads it again, the end of the grid loads the
// next one. A card opens the film's detail page with the whole loaded list.
#include "nas_core/observable/observable.h"
#include "nas_pc/pages/poster/film_grid.h"
#include "nas_pc/pages/poster/film_list_pager.h"

#include <QWidget>

class PosterWallSdk;
class QHBoxLayout;
class QLabel;

class FilmGridPage : public QWidget
{
    Q_OBJECT

public:
    PosterWallSdk &sdk() const { return m_sdk; }
    FilmListPager &pager() { return m_pager; }
    FilmGrid *grid() const { return m_grid; }
    QString counterText() const;

    // 1-based position of the card last hovered; 0 until one is.
    Observable<int> position{0};

protected:
    FilmGridPage(FilmListPager::Loader loader, FilmGridStyle style, QWidget *parent = nullptr);

    // The heading row, for the page's own title at its left.
    QHBoxLayout *heading() const { return m_heading; }

    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void openFilm(int index);

    PosterWallSdk &m_sdk;
    FilmListPager m_pager;
    QHBoxLayout *m_heading;
    QLabel *m_counter;
    FilmGrid *m_grid;
    bool m_shownOnce = false;
};

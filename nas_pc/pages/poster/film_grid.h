#pragma once

// The scrolling grid of film cards of the tag and all-films lists, over the
// page's film list: appended films add cards, anything else rebuilds them,
// and a new list shows from its top.
// A pull past its top asks for a refresh; a pull past its end and a scroll
// to within 10 pixels of its end each ask for the next page (the page
// decides what to do when both come at once).
#include "nas_core/observable/observable_list.h"
#include "nas_core/refresh/pull_gesture.h"
#include "nas_sdk/struct/movie_wall.h"

#include <QWidget>

#include <vector>

class AllFilmItemWidget;
class QScrollArea;

struct FilmGridStyle
{
    int columns = 6;
    double widthToHeight = 0.7;
    int rowGap = 24;
    int columnGap = 12;
};

class FilmGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEndDistance = 10;

    FilmGrid(ObservableList<SdkFilmsDetailList> &films, FilmGridStyle style, QWidget *parent = nullptr);

    int cardCount() const { return int(m_cards.size()); }
    AllFilmItemWidget *card(int index) const { return m_cards.at(std::size_t(index)); }
    QScrollArea *scrollArea() const { return m_scroll; }

signals:
    void refreshPulled();
    void endPulled();
    // The page's scroll listener: the grid scrolled to within 10 pixels of its end.
    void nearEnd();
    void cardClicked(int index);
    void cardHovered(const QString &backdrop, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void addCards(int first, int last);
    void placeCards();

    ObservableList<SdkFilmsDetailList> &m_films;
    FilmGridStyle m_style;
    QScrollArea *m_scroll;
    QWidget *m_content;
    std::vector<AllFilmItemWidget *> m_cards;
    PullGesture m_pull;
};

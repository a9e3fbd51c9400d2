#pragma once

// A row of the poster-wall home page: a heading with an "All" link to the
// row's full list, and a grid of film tiles over the first films of one of
// the controller's lists, rebuilt when the list changes. The grid sizes
// itself to its content; the page scrolls it.
#include "nas_core/observable/observable_list.h"
#include "nas_pc/pages/poster/film_tile.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

struct FilmRowStyle
{
    enum class WhenEmpty { hide, blankHeading, notice };

    int columns = 6;
    int maxTiles = 12;
    double widthToHeight = 0.75;
    int rowGap = 15;
    int columnGap = 5;
    FilmTile::Picture picture = FilmTile::Picture::poster;
    bool marks = true;
    // Whether the tiles load their film's backdrop unseen (FilmTile::setPreloadsBackdrop).
    bool preloadsBackdrop = false;
    WhenEmpty whenEmpty = WhenEmpty::blankHeading;
    std::function<QString()> heading;
    std::function<QString()> notice; // for WhenEmpty::notice
    // The caption of the tile at a position; the title, else the name, by default.
    std::function<QString(int, const SdkFilmsDetailList &)> caption;
    // Whether that caption scrolls while hovered; longer than 9 characters by default.
    std::function<bool(int, const SdkFilmsDetailList &)> captionScrolls;
};

class FilmRow : public QWidget
{
    Q_OBJECT

public:
    FilmRow(ObservableList<SdkFilmsDetailList> &films, FilmRowStyle style, QWidget *parent = nullptr);

    int tileCount() const { return int(m_tiles.size()); }
    FilmTile *tile(int index) const { return m_tiles.at(std::size_t(index)); }
    bool isAllLinkShown() const;
    QString headingText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tileClicked(int index);
    void allClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void retranslate();
    void placeTiles();
    int gridHeight(int width) const;

    ObservableList<SdkFilmsDetailList> &m_films;
    FilmRowStyle m_style;
    QWidget *m_header;
    QLabel *m_heading;
    QPushButton *m_all;
    QLabel *m_notice;
    QWidget *m_grid;
    std::vector<FilmTile *> m_tiles;
};

// The film's title, or its name when the title is empty.
QString filmCaption(const SdkFilmsDetailList &film);

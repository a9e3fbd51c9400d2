/*
 * Places a heading line, a notice and a grid of film tiles by hand, all from the row's current
 * width. When the bound list changes, rebuild() replaces the tiles, decides what is visible from
 * the film count, and then runs retranslate() and placeTiles(). New texts alone need only
 * retranslate(), which keeps the tiles. heightForWidth() and placeTiles() use the same tile
 * arithmetic, and the two must stay in step or the last line of tiles is cut off or followed by a
 * gap.
 */
#include "nas_pc/pages/poster/film_row.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kHeaderHeight = 44;
constexpr int kNoticeHeight = 282;

} // namespace

QString filmCaption(const SdkFilmsDetailList &film)
{
    return film.title().isEmpty() ? film.name() : film.title();
}

FilmRow::FilmRow(ObservableList<SdkFilmsDetailList> &films, FilmRowStyle style, QWidget *parent)
    : QWidget(parent)
    , m_films(films)
    , m_style(std::move(style))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_header = new QWidget(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    m_heading = new QLabel(m_header);
    getWhiteStyle(18, 500).applyTo(m_heading);
    header->addWidget(m_heading, 1);
    m_all = allLink(m_header);
    header->addWidget(m_all);
    connect(m_all, &QPushButton::clicked, this, &FilmRow::allClicked);

    m_notice = new QLabel(this);
    m_notice->setAlignment(Qt::AlignCenter);
    getWhiteStyle(16).applyTo(m_notice);
    m_grid = new QWidget(this);

    // m_films is a reference, so the list has to outlive the row.
    m_films.bind(this, [this](const auto &) { rebuild(); });
    bindTexts(this, [this] { retranslate(); });
}

QString FilmRow::headingText() const
{
    return m_heading->text();
}

bool FilmRow::isAllLinkShown() const
{
    return !m_all->isHidden();
}

void FilmRow::retranslate()
{
    const bool empty = m_films.isEmpty();
    // The heading function must be set, as it is called unchecked, while notice and caption are
    // optional and tested first. An empty list blanks the heading only under blankHeading; with
    // notice the heading stays above the message.
    m_heading->setText(empty && m_style.whenEmpty == FilmRowStyle::WhenEmpty::blankHeading ? QString() : m_style.heading());
    m_all->setText(t().poster().all());
    if (m_style.notice)
        m_notice->setText(m_style.notice());
    // Captions made by the row's style may hold texts of the language.
    for (std::size_t i = 0; m_style.caption && i < m_tiles.size(); ++i)
        m_tiles[i]->setCaption(m_style.caption(int(i), m_films.at(int(i))));
}

void FilmRow::rebuild()
{
    // Deletion waits for the event loop, because a click handler that changes the list would
    // otherwise destroy the tile whose signal is still being delivered.
    for (FilmTile *tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();
    const int count = std::min(m_films.size(), m_style.maxTiles);
    for (int i = 0; i < count; ++i) {
        const SdkFilmsDetailList &film = m_films.at(i);
        const QString caption = m_style.caption ? m_style.caption(i, film) : filmCaption(film);
        auto *tile = new FilmTile(film, caption, m_style.picture, m_style.marks, m_grid);
        tile->setPreloadsBackdrop(m_style.preloadsBackdrop);
        if (m_style.captionScrolls)
            tile->setCaptionScrolls(m_style.captionScrolls(i, film));
        // The position is captured by value and stays right because a change of the list builds
        // new tiles with new connections.
        connect(tile, &FilmTile::clicked, this, [this, i] { emit tileClicked(i); });
        tile->show();
        m_tiles.push_back(tile);
    }
    const bool empty = m_films.isEmpty();
    // With maxTiles at 12, a list of 12 films has no link and a list of 13 has one.
    m_all->setVisible(m_films.size() > m_style.maxTiles);
    m_notice->setVisible(empty && m_style.whenEmpty == FilmRowStyle::WhenEmpty::notice);
    setVisible(!(empty && m_style.whenEmpty == FilmRowStyle::WhenEmpty::hide));
    retranslate();
    placeTiles();
    updateGeometry();
}

int FilmRow::gridHeight(int width) const
{
    if (m_films.isEmpty())
        return m_style.whenEmpty == FilmRowStyle::WhenEmpty::notice ? kNoticeHeight : 0;
    const int count = std::min(m_films.size(), m_style.maxTiles);
    // Rounds up to whole lines: 7 films in 6 columns give (7 + 5) / 6 = 2. At width 1225 with gaps
    // of 5, a tile is (1225 - 25) / 6 = 200 wide and int(200 / 0.75) = 266 high, so two lines with
    // a row gap of 15 need 547.
    const int lines = (count + m_style.columns - 1) / m_style.columns;
    const double tileWidth = double(width - (m_style.columns - 1) * m_style.columnGap) / m_style.columns;
    const int tileHeight = int(tileWidth / m_style.widthToHeight);
    return lines * tileHeight + (lines - 1) * m_style.rowGap;
}

int FilmRow::heightForWidth(int width) const
{
    return kHeaderHeight + gridHeight(width) + m_style.rowGap;
}

void FilmRow::placeTiles()
{
    const int width = this->width();
    m_header->setGeometry(0, 0, width, kHeaderHeight);
    m_notice->setGeometry(0, kHeaderHeight, width, kNoticeHeight);
    m_grid->setGeometry(0, kHeaderHeight, width, gridHeight(width));
    const double tileWidth = double(width - (m_style.columns - 1) * m_style.columnGap) / m_style.columns;
    const int tileHeight = int(tileWidth / m_style.widthToHeight);
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        const int column = i % m_style.columns;
        const int line = i / m_style.columns;
        // The offset is multiplied out in doubles and cut once, so rounding does not add up along
        // the line: with tiles 162.5 wide and gaps of 5, column 2 starts at 335.
        m_tiles[std::size_t(i)]->setGeometry(int(column * (tileWidth + m_style.columnGap)),
                                             line * (tileHeight + m_style.rowGap), int(tileWidth), tileHeight);
    }
    // Setting the minimum can cause another resize, which comes back here; the comparison ends
    // that loop once the height fits the width.
    if (minimumHeight() != heightForWidth(width))
        setMinimumHeight(heightForWidth(width));
}

void FilmRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}


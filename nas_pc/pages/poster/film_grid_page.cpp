/*
 * Joins a film pager, a card grid and a counter into one page. The pager owns the films and the
 * grid reads that same list, so a loaded page reaches the cards without passing through this
 * class. Pulls in the grid become pager loads, hovering moves the counter, and a click pushes the
 * detail route. The first load waits for the first show event.
 */
#include "nas_pc/pages/poster/film_grid_page.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_routes.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kListPageMargin = 46;

} // namespace

FilmGridPage::FilmGridPage(FilmListPager::Loader loader, FilmGridStyle style, QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
    , m_pager(std::move(loader))
{
    loadPosterImages();
    setMinimumSize(1080 - 200, 680);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kListPageMargin, 20, kListPageMargin, 0);
    column->setSpacing(12);
    column->addWidget(backWidget(this), 0, Qt::AlignLeft);
    m_heading = new QHBoxLayout;
    m_heading->addStretch(1);
    m_counter = new QLabel(this);
    getWhiteStyle(18, 500).applyTo(m_counter);
    m_heading->addWidget(m_counter);
    column->addLayout(m_heading);
    // The grid keeps a reference to the pager's list, so the pager has to be constructed before
    // it.
    m_grid = new FilmGrid(m_pager.films, style, this);
    column->addWidget(m_grid, 1);

    const auto showCounter = [this] { m_counter->setText(counterText()); };
    position.bind(this, [showCounter](int) { showCounter(); });
    m_pager.total.bind(this, [showCounter](qint64) { showCounter(); });
    connect(m_grid, &FilmGrid::refreshPulled, &m_pager, &FilmListPager::refresh);
    connect(m_grid, &FilmGrid::endPulled, &m_pager, &FilmListPager::loadNext);
    // Card indexes start at 0, the counter at 1: hovering the third of 120 films shows 3/120.
    connect(m_grid, &FilmGrid::cardHovered, this, [this](const QString &, int index) { position.set(index + 1); });
    connect(m_grid, &FilmGrid::cardClicked, this, &FilmGridPage::openFilm);
}

QString FilmGridPage::counterText() const
{
    return QString::number(position.value()) + u'/' + QString::number(m_pager.total.value());
}

void FilmGridPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange returns the former value, so just the first show loads; coming back to the page
    // later keeps the films and the pages already loaded.
    if (!std::exchange(m_shownOnce, true))
        m_pager.refresh();
}

void FilmGridPage::openFilm(int index)
{
    // The index was fixed when the card was made, so it is checked against the list as it is now
    // before the film is read.
    if (index < 0 || index >= m_pager.films.size())
        return;
    // The detail page gets a copy of the route arguments, but inside them a pointer to this page's
    // own list. That pointer holds only while this page exists.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PosterRoutes::filmDetail, QVariant::fromValue(FilmRouteArgs{m_pager.films.at(index), index,
                                                                                      FilmStatus::allFilm, &m_pager.films}));
}

void FilmGridPage::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this);
}

/*
 * Lays film cards out in a fixed number of columns inside a scroll area and keeps them in step
 * with a film list owned elsewhere. Changes arrive as signals of that list: an append goes to
 * addCards alone, other changes go through rebuild, and both end in placeCards, which sets the
 * geometry by hand. Wheel and resize events come in through an event filter on the viewport. The
 * list is held by reference, so it must outlive the grid.
 */
#include "nas_pc/pages/poster/film_grid.h"

#include "nas_pc/pages/poster/all_film_item_widget.h"
#include "nas_pc/pages/poster/poster_background.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kGridBottomSpace = 24;

} // namespace

FilmGrid::FilmGrid(ObservableList<SdkFilmsDetailList> &films, FilmGridStyle style, QWidget *parent)
    : QWidget(parent)
    , m_films(films)
    , m_style(style)
    , m_scroll(posterScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeCards sizes the content widget itself; a resizable scroll area would override that
    // size.
    m_scroll->setWidgetResizable(false);
    m_content = new QWidget;
    m_scroll->setWidget(m_content);
    // The filter sits on the viewport because its width, not the grid's, decides the card size,
    // and wheel events land there.
    m_scroll->viewport()->installEventFilter(this);

    connect(&m_pull, &PullGesture::fired, this, [this](PullGesture::Edge edge) {
        emit edge == PullGesture::Edge::top ? refreshPulled() : endPulled();
    });
    // With a maximum of 500, each change to a value of 490 or more reports the end again, so a
    // listener must cope with repeats.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_scroll->verticalScrollBar()->maximum() - kEndDistance)
            emit nearEnd();
    });
    // A new list (a refresh, another selection) shows from its top.
    connect(&m_films, &ObservableListSignals::reset, this, [this] {
        rebuild();
        m_scroll->verticalScrollBar()->setValue(0);
    });
    connect(&m_films, &ObservableListSignals::removed, this, &FilmGrid::rebuild);
    connect(&m_films, &ObservableListSignals::updated, this, &FilmGrid::rebuild);
    connect(&m_films, &ObservableListSignals::reordered, this, &FilmGrid::rebuild);
    connect(&m_films, &ObservableListSignals::inserted, this, [this](int first, int last) {
        // The cards still number as many as the films before the insert, so a first index equal to
        // that count means an append: 48 cards and an insert of 48 to 95. An insert further up
        // would shift the indexes the later cards hold.
        if (first == int(m_cards.size()))
            addCards(first, last);
        else
            rebuild();
    });
    rebuild();
}

void FilmGrid::rebuild()
{
    // Deletion waits for the event loop, as the change may have been started from a card's own
    // signal.
    for (AllFilmItemWidget *card : m_cards)
        card->deleteLater();
    m_cards.clear();
    // An empty list gives a last index of -1: no card is made, but placeCards still runs and
    // shrinks the content to nothing.
    addCards(0, m_films.size() - 1);
}

void FilmGrid::addCards(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        auto *card = new AllFilmItemWidget(i, m_films.at(i), m_content);
        // The index is fixed when the card is made, which is why cards can't stay once films move
        // or go.
        connect(card, &AllFilmItemWidget::clicked, this, [this, i] { emit cardClicked(i); });
        connect(card, &AllFilmItemWidget::hovered, this, &FilmGrid::cardHovered);
        // A child added to a parent already on show stays hidden until shown.
        card->show();
        m_cards.push_back(card);
    }
    placeCards();
}

void FilmGrid::placeCards()
{
    // For a viewport 1000 wide with 6 columns, gaps of 12 and 24 and a ratio of 0.7, a card is
    // 156.67 wide and 223 high; 13 cards take (13 + 5) / 6 = 3 lines, and the content is 3 * 247 -
    // 24 + 24 = 741 high. The width stays fractional until each x is cut to whole pixels, so
    // rounding doesn't add up across a line.
    const int width = m_scroll->viewport()->width();
    const double cardWidth = double(width - (m_style.columns - 1) * m_style.columnGap) / m_style.columns;
    const int cardHeight = int(cardWidth / m_style.widthToHeight);
    const int lines = (int(m_cards.size()) + m_style.columns - 1) / m_style.columns;
    for (int i = 0; i < int(m_cards.size()); ++i)
        m_cards[std::size_t(i)]->setGeometry(int((i % m_style.columns) * (cardWidth + m_style.columnGap)),
                                             (i / m_style.columns) * (cardHeight + m_style.rowGap), int(cardWidth),
                                             cardHeight);
    m_content->resize(width, lines == 0 ? 0 : lines * (cardHeight + m_style.rowGap) - m_style.rowGap + kGridBottomSpace);
}

bool FilmGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeCards();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        // When the films fit without scrolling, minimum and maximum are equal and the bar is at
        // both edges at once. A wheel event taken by the pull ends here and doesn't scroll the
        // area.
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        if (m_pull.take(*static_cast<QWheelEvent *>(event), bar->value() == bar->minimum(),
                        bar->value() == bar->maximum()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Builds three pages opened from a film, its full description, its media information and a series'
 * episodes, plus the episode tile. Each page takes its film from the route arguments and lays its
 * content over a veiled backdrop; without a film it logs the fact and goes back. The media and
 * episode pages keep their loaded data in the shared PosterWallSdk: they bind to its observables
 * first, then start the request, and redraw from whatever it holds when it changes.
 */
#include "nas_pc/pages/poster/film_pages.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/backdrop_view.h"
#include "nas_pc/pages/poster/film_meta_lines.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_film_rules.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_play.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kFilmPageMargin = 46;

// The backdrop with its veil filling the page, the back button at the top
// left; the returned column takes the page's content.
QVBoxLayout *filmPageFrame(QWidget *page, BackdropImageWidget *&backdrop, double veil)
{
    // The content column is the backdrop's own layout, so what goes into it is drawn over the
    // picture. Callers get the backdrop through the reference and set its path once they know the
    // film.
    loadPosterImages();
    page->setMinimumSize(1080 - 200, 680);
    auto *root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    backdrop = new BackdropImageWidget(veil, 0, page);
    root->addWidget(backdrop);
    auto *column = new QVBoxLayout(backdrop);
    column->setContentsMargins(kFilmPageMargin, kFilmPageMargin, kFilmPageMargin, kFilmPageMargin);
    column->addWidget(backWidget(backdrop), 0, Qt::AlignLeft);
    return column;
}

// The "file" of the film's first backdrop record; empty without one.
QString firstBackdropFile(const SdkFilmsDetailList &film)
{
    const QList<SdkFilmDetailImages> backdrops = film.backdrop();
    return backdrops.isEmpty() ? QString() : backdrops.first().file();
}

QWidget *darkPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("filmPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The rule names the object, so the background and round corners don't spread to the widgets
    // inside the panel.
    panel->setStyleSheet(QStringLiteral("#filmPanel{background:rgba(32,37,48,230);border-radius:12px;}"));
    return panel;
}

QLabel *panelText(QWidget *parent, qreal size, bool dim = false)
{
    auto *label = new QLabel(parent);
    // Titles, overviews and paths come from outside the program; as plain text, a "<" in them
    // shows as typed and isn't read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    TextStyle{QColor::fromRgba(dim ? PosterStyle::kTextDim : PosterStyle::kText), size, 400}.applyTo(label);
    return label;
}

// Long paths wrap at any character.
QString wrappable(const QString &text)
{
    // A zero-width space (U+200B) after each character gives the label a place to break, where a
    // path might offer none. The result is for display only: it no longer equals the path and
    // can't be used to open the file.
    QString out;
    for (const QChar c : text) {
        out += c;
        out += QChar(0x200B);
    }
    return out;
}

} // namespace

DetailContentPage::DetailContentPage(const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
{
    PosterWallSdk::put(Locator::instance());
    BackdropImageWidget *backdrop = nullptr;
    QVBoxLayout *column = filmPageFrame(this, backdrop, 0.7);
    const std::optional<FilmRouteArgs> args = filmRouteArgs(arguments);
    // The frame is already in place at this point, so the page is still a valid widget with a back
    // button until it is left.
    if (!args) {
        Log::e(QStringLiteral("film content opened without a film"));
        goBackSoon(this);
        return;
    }
    backdrop->setPath(firstBackdropFile(args->data));
    column->addSpacing(20);
    auto *panel = darkPanel(backdrop);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(40, 30, 40, 30);
    auto *title = panelText(panel, 24);
    // Films without a title fall back to the name of their record.
    title->setText(args->data.title().isEmpty() ? args->data.name() : args->data.title());
    inner->addWidget(title);
    auto *overview = panelText(panel, 15, true);
    overview->setText(args->data.overview());
    auto *scroll = posterScrollArea(panel);
    scroll->setWidget(overview);
    overview->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The stretch gives the scroll area the height left below the title, so a long overview
    // scrolls inside the panel.
    inner->addWidget(scroll, 1);
    column->addWidget(panel, 1);
}

FilmMetaDataPage::FilmMetaDataPage(const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
{
    BackdropImageWidget *backdrop = nullptr;
    QVBoxLayout *column = filmPageFrame(this, backdrop, 0.7);
    const std::optional<FilmRouteArgs> args = filmRouteArgs(arguments);
    if (!args) {
        Log::e(QStringLiteral("media information opened without a film"));
        goBackSoon(this);
        return;
    }
    m_film = args->data;
    // Without a path there is nothing to ask for. The page stays a bare frame, and since no bind
    // has been made yet, showPanels doesn't run without the widgets it needs.
    if (m_film.absolutePath().isEmpty())
        return;
    m_extension = poster::fileExtensionOf(m_film.absolutePath());
    backdrop->setPath(firstBackdropFile(m_film));
    column->addSpacing(20);
    auto *panel = darkPanel(backdrop);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(40, 30, 40, 30);
    // showPanels switches by number: 0 is the spinner, 1 the content. The pages must be added in
    // that order.
    m_state = new QStackedWidget(panel);
    auto *spinnerPage = new QWidget;
    auto *spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(new Spinner(50, QColor::fromRgba(PosterStyle::kText)), 0, Qt::AlignCenter);
    m_state->addWidget(spinnerPage);

    auto *shown = new QWidget;
    auto *shownColumn = new QVBoxLayout(shown);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    auto *title = panelText(shown, 24);
    title->setText(m_film.title().isEmpty() ? m_film.name() : m_film.title());
    shownColumn->addWidget(title);
    auto *path = panelText(shown, 14, true);
    shownColumn->addWidget(path);
    auto *scroll = posterScrollArea(shown);
    auto *strip = new QWidget;
    m_panels = new QHBoxLayout(strip);
    m_panels->setContentsMargins(0, 20, 0, 0);
    m_panels->setSpacing(50);
    // This stretch stays the last item of the row for good. It pushes the panels to the left, and
    // showPanels counts on it when clearing and inserting.
    m_panels->addStretch();
    scroll->setWidget(strip);
    shownColumn->addWidget(scroll, 1);
    m_state->addWidget(shown);
    inner->addWidget(m_state);
    column->addWidget(panel, 1);

    // The binds come after the widgets are built, as their callbacks use them. The panels hold
    // finished translated strings, so a language change has to build them anew along with the
    // path.
    bindTexts(this, [this, path] {
        path->setText(t().poster().path() + wrappable(m_film.absolutePath()));
        showPanels();
    });
    m_sdk.isMetaLoading.bind(this, [this](bool) { showPanels(); });
    m_sdk.isMetaError.bind(this, [this](bool) { showPanels(); });
    // Asked for last, so that the changes of the loading and error flags reach the binds above.
    m_sdk.getFilmMetaData(m_film.absolutePath());
}

QList<QStringList> FilmMetaDataPage::panels() const
{
    return m_shown;
}

void FilmMetaDataPage::showPanels()
{
    // Takes out each item but the trailing stretch. A layout item doesn't own its widget, so the
    // two are deleted separately.
    while (m_panels->count() > 1) {
        QLayoutItem *item = m_panels->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Cleared before the early return, so panels() gives an empty list while loading or after a
    // failure and not the panels of the state before.
    m_shown.clear();
    const bool loading = m_sdk.isMetaLoading.value();
    // After a failure the content page is shown as well: the title and path stay, with no panels
    // below them.
    m_state->setCurrentIndex(loading ? 0 : 1);
    if (loading || m_sdk.isMetaError.value() || m_sdk.audioStreams.isEmpty())
        return;
    const SdkMetaFormat format = m_sdk.metaFormat.value();
    m_shown.append(poster::generalLines(format, m_sdk.videoStreams.size(), m_sdk.audioStreams.size(), m_extension));
    // Just the first video stream gets a panel, while each audio stream has its own: one video and
    // two audio streams make four panels with the general one.
    if (!m_sdk.videoStreams.isEmpty())
        m_shown.append(poster::videoLines(m_sdk.videoStreams.at(0), format, m_sdk.metaTags));
    for (const SdkMetaSteamsItem &audio : m_sdk.audioStreams.items())
        m_shown.append(poster::audioLines(audio, format));
    for (const QStringList &lines : m_shown) {
        // A count of 1 means only the stretch is there, so this is the first panel, which has a
        // slightly larger gap under its heading.
        const bool general = m_panels->count() == 1;
        auto *panel = new QWidget;
        auto *panelColumn = new QVBoxLayout(panel);
        panelColumn->setContentsMargins(0, 0, 0, 0);
        panelColumn->setSpacing(5);
        auto *heading = panelText(panel, 16, true);
        heading->setText(lines.first());
        panelColumn->addWidget(heading);
        panelColumn->addSpacing(general ? 16 : 12);
        for (const QString &text : lines.mid(1)) {
            auto *line = panelText(panel, 14, true);
            // Undoes the wrapping panelText sets, so a label and its value stay on one line and
            // the column grows to its widest line.
            line->setWordWrap(false);
            line->setText(text);
            panelColumn->addWidget(line);
        }
        panelColumn->addStretch();
        // Inserting before the stretch keeps the panels in the order of m_shown.
        m_panels->insertWidget(m_panels->count() - 1, panel);
    }
}

PackInfoItemWidget::PackInfoItemWidget(int index, SdkFilmsDetailList episode, QWidget *parent)
    : HoverTile(parent)
    , m_index(index)
    , m_episode(std::move(episode))
{
    setFixedSize(sizeHint());
    // The number is only painted, so without this name assistive tools would have no text for the
    // tile. It is read from the member, as the parameter has been moved from.
    setAccessibleName(QString::number(m_episode.episode()));
    // The "recently viewed" badge is painted in the language of the moment.
    bindTexts(this, [this] { update(); });
}

void PackInfoItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 2 wide covers 1 pixel on either side of the edge; the inset keeps the accent border
    // from being cut off at the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(isHighlighted() ? QPen(QColor::fromRgba(PosterStyle::kAccent), 2) : Qt::NoPen);
    painter.setBrush(QColor(235, 236, 240));
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(box, Qt::AlignCenter, QString::number(m_episode.episode()));
    // Painted after the number because it changes the painter's pen, brush and font and lies over
    // the top 16 pixels of the tile.
    if (m_episode.hasRecentPlay()) {
        const QRectF badge(box.left(), box.top(), box.width(), 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(PosterStyle::kAccent));
        painter.drawRoundedRect(badge, 6, 6);
        painter.setPen(QColor::fromRgba(PosterStyle::kText));
        QFont small = font();
        small.setPointSizeF(7);
        painter.setFont(small);
        painter.drawText(badge, Qt::AlignCenter, t().poster().recentlyViewed());
    }
}

PackInfoListPage::PackInfoListPage(const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
{
    BackdropImageWidget *backdrop = nullptr;
    QVBoxLayout *column = filmPageFrame(this, backdrop, 0.7);
    if (const std::optional<FilmRouteArgs> args = filmRouteArgs(arguments))
        m_series = args->data;
    if (!m_series) {
        Log::e(QStringLiteral("episodes opened without a series"));
        goBackSoon(this);
        return;
    }
    backdrop->setPath(firstBackdropFile(*m_series));
    // The frame's margin of 46 counts towards the distance of 61, leaving 15 to add.
    column->addSpacing(61 - kFilmPageMargin);
    auto *title = panelText(backdrop, 30);
    title->setText(m_series->title().isEmpty() ? m_series->name() : m_series->title());
    column->addWidget(title);
    column->addSpacing(16);
    auto *gridHolder = new QWidget(backdrop);
    m_grid = new QGridLayout(gridHolder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    column->addWidget(gridHolder, 0, Qt::AlignLeft);
    column->addSpacing(24);

    m_descriptionBox = new QWidget(backdrop);
    m_descriptionBox->setObjectName(QStringLiteral("episodeDescription"));
    m_descriptionBox->setAttribute(Qt::WA_StyledBackground);
    // A plain widget takes no focus by default. With this policy it does, by Tab or click, and the
    // filter installed below turns that into descriptionFocused.
    m_descriptionBox->setFocusPolicy(Qt::StrongFocus);
    m_descriptionBox->installEventFilter(this);
    auto *boxColumn = new QVBoxLayout(m_descriptionBox);
    boxColumn->setContentsMargins(20, 16, 20, 16);
    auto *heading = new QLabel(m_descriptionBox);
    getBlackStyle(16, 500).applyTo(heading);
    boxColumn->addWidget(heading);
    m_descriptionText = new QLabel(m_descriptionBox);
    m_descriptionText->setTextFormat(Qt::PlainText);
    m_descriptionText->setWordWrap(true);
    get606266Style(14).applyTo(m_descriptionText);
    boxColumn->addWidget(m_descriptionText);
    boxColumn->addStretch();
    m_descriptionBox->setMinimumHeight(140);
    column->addWidget(m_descriptionBox);
    column->addStretch();

    bindTexts(this, [heading] { heading->setText(t().poster().episodeDes()); });
    description.bind(this, [this](const QString &text) { m_descriptionText->setText(text); });
    // The unfocused style has a transparent border of the same width, so the text doesn't move by
    // 2 pixels when focus comes or goes.
    descriptionFocused.bind(this, [this](bool focused) {
        m_descriptionBox->setStyleSheet(
            focused ? QStringLiteral("#episodeDescription{background:white;border:2px solid #E77700;border-radius:10px;}")
                    : QStringLiteral("#episodeDescription{background:white;border:2px solid transparent;border-radius:10px;}"));
    });
    // Bound before the request, so that both the clearing and the loaded list reach the grid. The
    // list belongs to the shared SDK, not to this page.
    m_sdk.packInfoList.bind(this, [this](const auto &) { rebuildGrid(); });
    // The task isn't awaited: it runs up to its first suspension here and goes on from the event
    // loop, so the constructor returns before the episodes are there.
    getPackInfoList();
}

bool PackInfoListPage::eventFilter(QObject *watched, QEvent *event)
{
    // Both focus events go through one line: FocusIn sets true, FocusOut false.
    if (watched == m_descriptionBox && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        descriptionFocused.set(event->type() == QEvent::FocusIn);
    // Tiles are watched by the same filter. The cast gives null for the description box, so only a
    // focused tile changes the text. The event is then passed on, and the tile still handles its
    // focus itself.
    if (event->type() == QEvent::FocusIn)
        if (const auto *tile = qobject_cast<PackInfoItemWidget *>(watched))
            description.set(tile->episode().overview());
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> PackInfoListPage::getPackInfoList()
{
    // No episode of another series while this one loads.
    m_sdk.packInfoList.clear();
    if (!m_series)
        co_return;
    m_posterUrl = m_sdk.getPosterUrl(*m_series);
    auto pendingCall = m_sdk.getPackInfoList(m_series->file_id(), m_posterUrl);
    // Nothing after the await touches the page; the episodes arrive through the bind on
    // packInfoList.
    co_await std::move(pendingCall);
}

void PackInfoListPage::rebuildGrid()
{
    // deleteLater lets a tile finish a signal it may be in the middle of. Old tiles can thus exist
    // for a moment beside the new ones, but m_tiles holds only the new.
    for (PackInfoItemWidget *tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();
    const auto &episodes = m_sdk.packInfoList.items();
    for (int i = 0; i < int(episodes.size()); ++i) {
        // Made without a parent; addWidget below hands the tile to the widget that holds the grid.
        auto *tile = new PackInfoItemWidget(i, episodes[std::size_t(i)]);
        // The lambda keeps its own copy of the text, so it doesn't depend on the list, which may
        // be replaced while the tile still exists.
        const QString overview = episodes[std::size_t(i)].overview();
        // The description follows the pointer and the keyboard; leaving keeps it.
        connect(tile, &HoverTile::hoverChanged, this, [this, overview](bool hover) {
            if (hover)
                description.set(overview);
        });
        tile->installEventFilter(this);
        connect(tile, &HoverTile::clicked, this, [this, i] { playFrom(i); });
        // Fills row by row: with 10 columns, episode index 23 would go to row 2, column 3, both
        // counted from 0.
        m_grid->addWidget(tile, i / kColumns, i % kColumns);
        m_tiles.push_back(tile);
    }
}

void PackInfoListPage::playFrom(int index)
{
    // The whole loaded list goes to the player with the chosen index as the start, so the other
    // episodes are part of what is played. The index matches the list because tiles are rebuilt
    // whenever it changes.
    poster::playFilms(m_sdk, {index, m_sdk.packInfoList.items()}, this);
}

PackInfoItemWidget *PackInfoListPage::tile(int index) const
{
    return m_tiles.at(std::size_t(index));
}

int PackInfoListPage::tileCount() const
{
    return int(m_tiles.size());
}

QString PackInfoListPage::descriptionText() const
{
    return description.value();
}

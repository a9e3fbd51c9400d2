/*
 * Builds the poster wall's home page and switches its body between a spinner, an empty view and
 * the rows. The rows are bound to lists of the shared PosterWallSdk, so loading means asking the
 * controller to refill them while the page follows through its bindings. The first show event
 * clears old content and starts the loads. Clicks either push a route on the navigator or start
 * playback. Loads and playback can outlast the page or the controller, which is why the coroutines
 * test guarded pointers after their waits.
 */
#include "nas_pc/pages/poster/poster_page.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/content_type_row.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/image_quality_row.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_empty.h"
#include "nas_pc/pages/poster/poster_film_rules.h"
#include "nas_pc/pages/poster/poster_header.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_play.h"
#include "nas_pc/pages/poster/poster_routes.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kPageMargin = 46;

// The episode watched of the tile at `position`; -1 when there is none.
qint64 watchedEpisode(const PosterWallSdk &sdk, int position)
{
    // The tile position indexes watchingRecordFiles as well as the watching row's list. The files
    // may be fewer than the tiles, so the upper bound is tested; a position below zero is not
    // expected.
    return position < int(sdk.watchingRecordFiles.size()) ? sdk.watchingRecordFiles[std::size_t(position)].getInt("episode") : -1;
}

// Four columns and at most eight tiles make two lines. The caption lambdas keep a reference to the
// controller, so it has to outlive the row that uses this style.
FilmRowStyle watchingStyle(PosterWallSdk &sdk)
{
    FilmRowStyle style{.columns = 4, .maxTiles = 8, .widthToHeight = 1.9, .columnGap = 15,
                       .picture = FilmTile::Picture::backdrop, .marks = false,
                       .whenEmpty = FilmRowStyle::WhenEmpty::notice};
    style.heading = [] { return t().poster().currentlyWatching(); };
    style.notice = [] { return t().poster().noViewingHistory(); };
    style.caption = [&sdk](int position, const SdkFilmsDetailList &film) {
        const qint64 episode = watchedEpisode(sdk, position);
        const QString title = film.title().isEmpty() ? film.name() : film.title();
        // The episode is added only to a real title: "Dark" with episode 3 becomes "Dark", a space
        // and the episode text. Episode 0 or -1 leaves the title alone, and a film without a title
        // shows its bare name even when an episode is known.
        return episode > 0 && !film.title().isEmpty() ? title + u' ' + t().poster().episode(episode) : title;
    };
    // A title scrolls only with its episode; a long title alone stays one cut line.
    style.captionScrolls = [&sdk](int position, const SdkFilmsDetailList &film) {
        constexpr int kLongCaption = 12;
        if (film.title().isEmpty())
            return film.name().size() >= kLongCaption;
        // Only the title's own length counts, not the added episode text: 12 characters with
        // episode 1 scroll, 11 characters with episode 1 do not.
        return film.title().size() >= kLongCaption && watchedEpisode(sdk, position) >= 1;
    };
    return style;
}

FilmRowStyle posterStyle(std::function<QString()> heading, FilmRowStyle::WhenEmpty whenEmpty,
                         FilmTile::Picture picture = FilmTile::Picture::poster)
{
    FilmRowStyle style{.picture = picture, .whenEmpty = whenEmpty};
    style.heading = std::move(heading);
    return style;
}

} // namespace

PosterPage::PosterPage(QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
{
    loadPosterImages();
    setObjectName(QStringLiteral("posterPage"));
    // Without a user repository the page is built as for an ordinary user.
    const bool isAdmin = m_sdk.userRepository && m_sdk.userRepository->isAdminUser();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPageMargin, 20, kPageMargin, 0);
    column->addWidget(backWidget(this), 0, Qt::AlignLeft);

    // The order in which the three views are added fixes their numbers: loading 0, empty 1, rows
    // 2. showBody() and shownState() rely on it, so a new view belongs at the end.
    m_body = new QStackedWidget(this);
    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Spinner(40, QColor::fromRgba(PosterStyle::kText)), 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    auto *empty = new PosterEmptyWidget(isAdmin);
    connect(empty, &PosterEmptyWidget::openRoute, this, [this](const QString &route) { open(route); });
    m_body->addWidget(empty);

    auto *scroll = posterScrollArea();
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("posterRows"));
    auto *sections = new QVBoxLayout(rows);
    sections->setContentsMargins(0, 0, 12, 30);
    sections->setSpacing(18);
    m_header = new PosterHeaderWidget(m_sdk, isAdmin);
    m_watching = new FilmRow(m_sdk.watchingRecordList, watchingStyle(m_sdk));
    m_contentTypes = new ContentTypeWidget(m_sdk);
    // A recently added film without poster shows the default icon, not its
    // file; its backdrop is fetched ahead of the film page.
    FilmRowStyle recentStyle = posterStyle([] { return t().poster().recentlyAdded(); },
                                           FilmRowStyle::WhenEmpty::blankHeading, FilmTile::Picture::posterOnly);
    recentStyle.preloadsBackdrop = true;
    m_recent = new FilmRow(m_sdk.recentAddFilmList, std::move(recentStyle));
    m_qualities = new ImageQualityWidget(m_sdk);
    m_favorite = new FilmRow(m_sdk.favoriteList, posterStyle([] { return t().poster().collect(); }, FilmRowStyle::WhenEmpty::hide));
    m_recommend = new FilmRow(m_sdk.recommendList,
                              posterStyle([] { return t().main().recommended(); }, FilmRowStyle::WhenEmpty::blankHeading));
    // This order is the order of the sections from top to bottom.
    for (QWidget *section : std::initializer_list<QWidget *>{m_header, m_watching, m_contentTypes, m_recent, m_qualities,
                                                             m_favorite, m_recommend})
        sections->addWidget(section);
    sections->addStretch();
    scroll->setWidget(rows);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    connect(m_header, &PosterHeaderWidget::openRoute, this, [this](const QString &route) { open(route); });
    const auto openTagList = [this](const QVariantMap &arguments) { open(PosterRoutes::tagListPage, arguments); };
    connect(m_contentTypes, &ContentTypeWidget::openTagList, this, openTagList);
    connect(m_qualities, &ImageQualityWidget::openTagList, this, openTagList);
    connect(m_watching, &FilmRow::tileClicked, this, [this](int index) { playWatching(index); });
    connect(m_recent, &FilmRow::tileClicked, this, [this](int index) { openFilm(index, FilmStatus::recent); });
    connect(m_favorite, &FilmRow::tileClicked, this, [this](int index) { openFilm(index, FilmStatus::favorite); });
    connect(m_recommend, &FilmRow::tileClicked, this, [this](int index) { openFilm(index, FilmStatus::recommend); });
    // Tells the "all" page which row it was opened from: 0 watching, 1 recent, 2 favorite, 3
    // recommend. The lambda captures the number by value, so each row keeps its own; changing the
    // order of the loop changes what the page receives.
    int allArgument = 0;
    for (FilmRow *row : {m_watching, m_recent, m_favorite, m_recommend}) {
        connect(row, &FilmRow::allClicked, this, [this, allArgument] { open(PosterRoutes::posterAll, allArgument); });
        ++allArgument;
    }

    // showBody() depends on exactly these three values, so a change to one of them chooses the
    // view again.
    m_sdk.isLoading.bind(this, [this](bool) { showBody(); });
    m_sdk.recentAddFilmList.bind(this, [this](const auto &) { showBody(); });
    m_sdk.unknownFilmList.bind(this, [this](const auto &) { showBody(); });
    // The player stored a position: the watching records follow it.
    m_refresh = eventBus().on<EventPosterWallRefresh>([this](const auto &) { m_sdk.getWatchingRecordList(); });
}

PosterPage::~PosterPage()
{
    m_sdk.stopLoopScrape();
}

int PosterPage::shownState() const
{
    return m_body->currentIndex();
}

// Loading comes first, so lists that are still empty during a load do not bring up the empty view.
// Afterwards a single unmatched film is enough to show the rows, even with nothing recently added.
void PosterPage::showBody()
{
    if (m_sdk.isLoading.value())
        m_body->setCurrentIndex(0);
    else if (m_sdk.recentAddFilmList.isEmpty() && m_sdk.unknownFilmList.isEmpty())
        m_body->setCurrentIndex(1);
    else
        m_body->setCurrentIndex(2);
}

void PosterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange returns the old flag while setting it: false on the first show, which goes on,
    // and true on later ones, which stop here.
    if (std::exchange(m_shownOnce, true))
        return;
    // The controller is shared and may still hold rows from an earlier page; they go before the
    // new load starts.
    m_sdk.watchingRecordList.clear();
    m_sdk.recentAddFilmList.clear();
    m_sdk.watchingRecordFiles.clear();
    m_sdk.contentTagList.clear();
    m_sdk.favoriteList.clear();
    // Both tasks run without being awaited. loadData() runs up to its first wait at once, so
    // isLoading is already set when this handler returns and the empty view is not painted in
    // between.
    loadData();
    loadStrategyData();
}

// Loads the rows one after another through the guarded controller pointer and touches no member of
// the page after the first wait, so the page may be gone by then.
QCoro::Task<> PosterPage::loadData()
{
    // The controller may go with the route while a load waits.
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    sdk->isLoading.set(true);
    // These three loads share one guard: when the first throws, the other two are skipped. The
    // loads after the block still run, so a failure here does not cost the tags, favorites and
    // recommendations.
    try {
        co_await sdk->getWatchingRecordList();
        if (sdk)
            co_await sdk->getRecentAddFileList();
        if (sdk)
            co_await sdk->getUnknownFilmList();
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("poster wall load failed: ") + QString::fromUtf8(error.what()));
    }
    if (sdk)
        co_await sdk->getContentTagList();
    if (sdk)
        co_await sdk->getFavoriteFilmList();
    if (sdk)
        co_await sdk->getRecommendFilmList();
    if (sdk)
        sdk->isLoading.set(false);
}

QCoro::Task<> PosterPage::loadStrategyData()
{
    // The controller may have no strategy model, and then there is nothing to load. A failure is
    // only logged, since the rows do not wait for this task.
    if (StrategyModel *strategy = m_sdk.strategyModel) {
        try {
            co_await strategy->loadData();
        } catch (const std::exception &error) {
            Log::e(QStringLiteral("获取当前设置刮削的语言异常:") + QString::fromUtf8(error.what()));
        }
    }
}

void PosterPage::open(const QString &route, const QVariant &arguments)
{
    // A page that is not inside a navigator has nowhere to push to, so the request is dropped.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(route, arguments);
}

void PosterPage::openFilm(int index, FilmStatus::Value status)
{
    // Picks the list behind the clicked row; a status other than recent or favorite falls to the
    // recommendations. A new row with its own status needs its own case here.
    const ObservableList<SdkFilmsDetailList> &list = status == FilmStatus::recent     ? m_sdk.recentAddFilmList
                                                     : status == FilmStatus::favorite ? m_sdk.favoriteList
                                                                                      : m_sdk.recommendList;
    // The list can be refilled between the drawing of a tile and the click, so the index is tested
    // against its present size.
    if (index < 0 || index >= list.size())
        return;
    open(PosterRoutes::filmDetail, QVariant::fromValue(FilmRouteArgs{list.at(index), index, status}));
}

QCoro::Task<> PosterPage::playWatching(int index)
{
    const QPointer<PosterPage> self(this);
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    if (index < 0 || index >= sdk->watchingRecordList.size())
        co_return;
    // Taken as a copy, because the list may be refilled during the wait below.
    const SdkFilmsDetailList record = sdk->watchingRecordList.at(index);
    if (record.ftype() == 10) {
        // The pack id is preferred and the file id stands in when there is none: pack_id 0 with
        // file_id 42 asks for 42. The watching list is turned into a play list only after this
        // load has succeeded.
        auto episodes = sdk->getPackInfoList(record.pack_id() > 0 ? record.pack_id() : record.file_id(), sdk->getPosterUrl(record));
        // Without its own episodes the search would run on another series'.
        if (!co_await std::move(episodes))
            co_return;
    }
    // Both are needed from here on: the controller for the play list, the page as the last
    // argument of the player call.
    if (!self || !sdk)
        co_return;
    // An empty result means there is nothing to play for this record, and the click ends without
    // effect.
    if (const std::optional<poster::PlayList> play = poster::watchingPlayList(*sdk, index))
        poster::playFilms(*sdk, *play, this);
}

void PosterPage::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this);
}

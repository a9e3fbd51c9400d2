/*
 * Shows one film with its actions and related films, and keeps the list it was opened from in
 * step. The constructor reads the route arguments, asks for related films, builds the widgets and
 * then fetches fresh film data. m_args.data is the page's own copy of the film; the refresh event,
 * the detail reply and the favourite button change it and then call shareFilm, which passes the
 * state on. The requests are coroutines that may outlast the page, so they check guarded pointers
 * after the wait.
 */
#include "nas_pc/pages/poster/film_detail_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/hide_text.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/backdrop_view.h"
#include "nas_pc/pages/poster/film_list_rules.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/film_tile.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_film_events.h"
#include "nas_pc/pages/poster/poster_film_rules.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_play.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kMargin = 46;

// Joins with a slash and skips entries that are not strings, so ["A", 3, "B"] gives A/B and an
// empty list gives an empty text.
QString joinedNames(const Json &names)
{
    QStringList parts;
    for (const Json &name : names)
        if (name.is_string())
            parts.append(QString::fromStdString(name.get<std::string>()));
    return parts.join(u'/');
}

QPushButton *actionButton(const QString &image, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(assetIcon(image));
    button->setIconSize({20, 20});
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral("QPushButton{color:white;background:rgba(255,255,255,51);border:none;"
                                         "border-radius:20px;padding:0 22px;}"
                                         "QPushButton:hover,QPushButton:focus{background:#E77700;}"));
    return button;
}

QLabel *infoLabel(QWidget *parent, qreal size = 14)
{
    auto *label = new QLabel(parent);
    // The texts come with the film data; as plain text, markup in them is shown and not
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    getWhiteStyle(size).applyTo(label);
    return label;
}

// The poster on the detail page, 199 x 300.
class DetailPoster : public QWidget
{
public:
    DetailPoster(const SdkFilmsDetailList &film, QWidget *parent)
        : QWidget(parent)
        , m_cloud(film.storageType() == u"Mobile139")
    {
        setFixedSize(199, 300);
        QObject::connect(&m_loader, &poster::PictureLoader::changed, this, qOverload<>(&QWidget::update));
        // Asks for the size in device pixels: at a ratio of 2 the 199 x 300 poster is loaded for
        // 398 x 600.
        m_loader.load(poster::posterChain(film, (QSizeF(size()) * devicePixelRatioF()).toSize()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // While the picture is loading neither branch applies and the area stays empty apart from
        // the cloud badge, which is drawn last to lie on top.
        if (!m_loader.image().isNull())
            poster::paintCover(painter, rect(), m_loader.image(), 12);
        else if (m_loader.failed())
            poster::paintFilmFallback(painter, rect(), 12);
        if (m_cloud)
            drawAsset(painter, QRect(width() - 20, 0, 20, 20), QStringLiteral("poster/icon_mobile_cloud"));
    }

private:
    bool m_cloud;
    poster::PictureLoader m_loader;
};

} // namespace

FilmDetailPage::FilmDetailPage(const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
{
    loadPosterImages();
    const std::optional<FilmRouteArgs> args = filmRouteArgs(arguments);
    // Without a film nothing is requested, built or subscribed; the page just leaves again.
    if (!args) {
        Log::e(QStringLiteral("film detail opened without a film"));
        goBackSoon(this);
        return;
    }
    // Both copies are made before the related films are requested anew, so m_related keeps the
    // films among which this one was chosen.
    m_args = *args;
    // The related films on show when this page opened: a related tile plays through them.
    m_related = m_sdk.videoClips.items();
    const SdkFilmsDetailList &film = m_args.data;
    // Tags of kind 1 are joined by commas and sent as the genres for the related films; those of
    // kind 2 become the chips under the title. A film without tags asks for random films instead.
    if (!film.getList("tags").empty()) {
        const QString genres = poster::tagNamesOf(film, 1).join(u',');
        m_qualityChips = poster::tagNamesOf(film, 2);
        Log::i(QStringLiteral("tagName :") + genres);
        Log::i(QStringLiteral("list :") + m_qualityChips.join(u','));
        m_sdk.getVideoClipsFilmList(genres, film.file_id());
    } else {
        m_sdk.getVideoClipsRandomList(film.file_id());
    }
    m_subscriptions.push_back(eventBus().on<EventPosterWallRefresh>(
        [this](const EventPosterWallRefresh &event) {
            m_args.data.set("play_pos", event.position);
            shareFilm();
        }));
    // build comes first: getFilmData ends in showFavorite, which needs the button made there.
    build();
    getFilmData();
}

FilmDetailPage::~FilmDetailPage()
{
    // The refresh handler holds a bare this, so it has to be cancelled before the page is gone.
    for (EventSubscription &subscription : m_subscriptions)
        subscription.cancel();
}

// Lays out the page once for the film it opened with. Title, rating and overview are fixed here,
// while texts that depend on the language or the favourite state are set in bindTexts at the end.
void FilmDetailPage::build()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_backdrop = new BackdropImageWidget(0.6, 1 / 3.5, this);
    root->addWidget(m_backdrop);
    const SdkFilmsDetailList &film = m_args.data;
    if (film.absolutePath().isEmpty()) {
        // Opened without a film: nothing to show but the way back.
        auto *layout = new QVBoxLayout(m_backdrop);
        layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        layout->addWidget(backWidget(m_backdrop), 0, Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    m_backdrop->setFilm(film);

    auto *layout = new QVBoxLayout(m_backdrop);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = posterScrollArea(m_backdrop);
    layout->addWidget(scroll);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("filmContent"));
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, kMargin, kMargin, 20);
    column->setSpacing(0);
    column->addWidget(backWidget(content), 0, Qt::AlignLeft);
    column->addSpacing(kMargin);

    auto *top = new QHBoxLayout;
    top->setSpacing(30);
    top->addWidget(new DetailPoster(film, content), 0, Qt::AlignTop);
    auto *info = new QVBoxLayout;
    info->setSpacing(12);

    auto *titleLine = new QHBoxLayout;
    auto *titleColumn = new QVBoxLayout;
    auto *title = infoLabel(content, 30);
    title->setText(filmCaption(film));
    titleColumn->addWidget(title);
    auto *chips = new QHBoxLayout;
    // m_qualityChips is filled by the constructor, so build must not run before the tags are read.
    for (const QString &chip : m_qualityChips) {
        auto *label = infoLabel(content, 12);
        label->setWordWrap(false);
        label->setText(chip);
        label->setStyleSheet(QStringLiteral("QLabel{color:white;border:1px solid rgba(255,255,255,150);"
                                            "border-radius:4px;padding:1px 6px;}"));
        chips->addWidget(label);
    }
    chips->addStretch();
    titleColumn->addLayout(chips);
    titleLine->addLayout(titleColumn, 1);
    auto *averageLabel = infoLabel(content, 16);
    averageLabel->setWordWrap(false);
    // One decimal: 7.84 is shown as 7.8, and 8 as 8.0.
    auto *average = new QLabel(QString::number(film.vote_average(), 'f', 1), content);
    TextStyle{QColor::fromRgba(PosterStyle::kAccent), 36, 700}.applyTo(average);
    titleLine->addWidget(averageLabel, 0, Qt::AlignBottom);
    titleLine->addWidget(average, 0, Qt::AlignBottom);
    info->addLayout(titleLine);

    // The link builds its arguments when clicked, so the next page receives the film with its
    // latest favourite state and play position.
    auto *overview = new HideText(film.overview(), getWhiteStyle(14), [] { return t().common().more(); },
                                  [this] { open(PosterRoutes::contentPage, QVariant::fromValue(FilmRouteArgs{m_args.data})); },
                                  3, content);
    info->addWidget(overview);
    auto *cast = infoLabel(content);
    auto *director = infoLabel(content);
    auto *year = infoLabel(content);
    info->addWidget(cast);
    info->addWidget(director);
    info->addWidget(year);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(16);
    m_play = actionButton(QStringLiteral("poster/icon_detail_play"), content);
    m_episodes = actionButton(QStringLiteral("poster/icon_detail_selections"), content);
    m_detail = actionButton(QStringLiteral("poster/icon_detail_info"), content);
    m_favorite = actionButton(QStringLiteral("poster/icon_detail_favorite"), content);
    m_play->setVisible(film.ftype() == 2);
    m_episodes->setVisible(film.ftype() == 10);
    m_detail->setVisible(film.storageType() != u"Mobile139");
    for (QPushButton *button : {m_play, m_episodes, m_detail, m_favorite})
        actions->addWidget(button);
    actions->addStretch();
    info->addLayout(actions);
    info->addStretch();
    top->addLayout(info, 1);
    column->addLayout(top);
    column->addSpacing(30);

    FilmRowStyle relatedStyle;
    relatedStyle.heading = [] { return t().poster().relatedFilms(); };
    relatedStyle.preloadsBackdrop = true;
    // The row is tied to the controller's live list and not to the copy in m_related, so it can
    // show films that arrive after the page has opened.
    m_relatedRow = new FilmRow(m_sdk.videoClips, relatedStyle, content);
    column->addWidget(m_relatedRow);
    column->addStretch();

    connect(m_play, &QPushButton::clicked, this, &FilmDetailPage::play);
    connect(m_episodes, &QPushButton::clicked, this,
            [this] { open(PosterRoutes::packListPage, QVariant::fromValue(FilmRouteArgs{m_args.data})); });
    connect(m_detail, &QPushButton::clicked, this, [this] {
        if (m_args.data.ftype() == 10)
            handlePackMetaData();
        else
            open(PosterRoutes::metaPage, QVariant::fromValue(FilmRouteArgs{m_args.data}));
    });
    connect(m_favorite, &QPushButton::clicked, this, &FilmDetailPage::handleFavorite);
    connect(m_relatedRow, &FilmRow::tileClicked, this, [this](int index) {
        // The live list can have become shorter since the tile was made, and at(index) must not be
        // reached past its end.
        if (index >= m_sdk.videoClips.size())
            return;
        // A related film takes this page's place: the stack does not grow.
        if (Navigator *navigator = Navigator::of(this))
            navigator->replace(PosterRoutes::filmDetail,
                               QVariant::fromValue(FilmRouteArgs{m_sdk.videoClips.at(index), index, FilmStatus::related}));
    });
    // "All" lists every related film of this film, not the recommended ones.
    connect(m_relatedRow, &FilmRow::allClicked, this, [this] { open(PosterRoutes::posterAll, poster::relatedKind); });
    // The texts are read from m_args.data when this runs, so a language change shows the present
    // favourite state and not the one at opening.
    bindTexts(this, [this, averageLabel, cast, director, year] {
        const SdkFilmsDetailList &shown = m_args.data;
        const auto &poster = t().poster();
        averageLabel->setText(poster.average());
        cast->setText(poster.cast() + joinedNames(shown.cast()));
        director->setText(poster.director() + joinedNames(shown.director()));
        year->setText(poster.year(shown.release_year()));
        m_play->setText(poster.play());
        m_episodes->setText(t().mine().episodes());
        m_detail->setText(t().mine().detail());
        showFavorite();
    });
}

// Text and icon both follow m_args.data, where nonzero means collected, so callers change the data
// first and call this afterwards.
void FilmDetailPage::showFavorite()
{
    // build makes no button for a film without a path, yet the detail request still runs and can
    // end here.
    if (!m_favorite)
        return;
    const bool collected = m_args.data.favorite() != 0;
    m_favorite->setText(collected ? t().poster().collected() : t().poster().collect());
    m_favorite->setIcon(assetIcon(collected ? QStringLiteral("poster/icon_favorite") : QStringLiteral("poster/icon_detail_favorite")));
}

void FilmDetailPage::open(const QString &route, const QVariant &arguments)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(route, arguments);
}

// Writes the film's state to the list the page was opened from. Where openerList gives none for
// the status, the state goes into m_related, the list that play falls back to in the same case.
void FilmDetailPage::shareFilm()
{
    if (ObservableList<SdkFilmsDetailList> *opener = poster::openerList(m_args.status, m_sdk, m_args.allList))
        poster::shareFilmState(*opener, m_args.data);
    else
        poster::shareFilmState(m_related, m_args.data);
}

// Picks the list by the same rule as shareFilm, so the playlist is made from the entries that
// shareFilm updates.
void FilmDetailPage::play()
{
    const ObservableList<SdkFilmsDetailList> *opener = poster::openerList(m_args.status, m_sdk, m_args.allList);
    const std::vector<SdkFilmsDetailList> &list = opener ? opener->items() : m_related;
    poster::playFilms(m_sdk, poster::singleVideosFrom(list, m_args.data, m_args.index), this);
}

// Refreshes only the favourite mark and the play position; the other fields stay as the opening
// page passed them. A failed or empty reply leaves the page unchanged.
QCoro::Task<> FilmDetailPage::getFilmData()
{
    const QPointer<FilmDetailPage> self(this);
    auto call = NasPoster::getFilmsDetail({m_args.data.file_id()});
    const auto reply = co_await std::move(call);
    if (!self || !reply.status() || reply.data().isEmpty())
        co_return;
    const SdkFilmsDetailList &fresh = reply.data().first();
    m_args.data.setFavorite(fresh.favorite());
    m_args.data.set("play_pos", fresh.playPos());
    shareFilm();
    showFavorite();
}

// Sends the toggle first and changes the page only when that succeeded. With favorite 1 the
// request is remove, the new value 0 and FilmCollectEvent is fired; with 0 the request is add, the
// new value 1 and no event follows.
QCoro::Task<> FilmDetailPage::handleFavorite()
{
    const QPointer<FilmDetailPage> self(this);
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    const qint64 fileId = m_args.data.file_id();
    // Read once before the wait, so that request, new value and event agree even if getFilmData
    // changes the film meanwhile.
    const bool collected = m_args.data.favorite() != 0;
    auto call = NasPoster::handleFavorite({fileId}, collected ? QStringLiteral("remove") : QStringLiteral("add"));
    const auto reply = co_await std::move(call);
    if (!reply.status()) {
        Log::e(QStringLiteral("处理收藏失败：") + nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    // The controller may outlive the page, so its favourites are reloaded even when the page has
    // been closed.
    if (sdk)
        sdk->getFavoriteFilmList();
    if (!self)
        co_return;
    m_args.data.setFavorite(collected ? 0 : 1);
    shareFilm();
    showFavorite();
    if (collected)
        NasEventBus::fire(FilmCollectEvent(fileId));
}

// Loads the episodes into the controller's packInfoList and opens the metadata page for the first
// entry. It goes on only if the loading succeeded, page and controller still exist and the list is
// not empty, since at(0) needs an entry.
QCoro::Task<> FilmDetailPage::handlePackMetaData()
{
    const QPointer<FilmDetailPage> self(this);
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    auto pendingCall = sdk->getPackInfoList(m_args.data.file_id(), sdk->getPosterUrl(m_args.data));
    // Failed: the list still holds another series' episodes.
    const bool loaded = co_await std::move(pendingCall);
    if (loaded && self && sdk && !sdk->packInfoList.isEmpty())
        open(PosterRoutes::metaPage, QVariant::fromValue(FilmRouteArgs{sdk->packInfoList.at(0)}));
}

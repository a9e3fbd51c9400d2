/*
 * Builds a row of tool buttons for the poster wall and runs the reload behind one of them. Add,
 * help and language only emit openRoute with a route and leave the navigation to the receiver. A
 * refresh press starts the refresh() coroutine and then shows a box under kRefreshTag. The
 * coroutine drives isRefreshing, whose binding swaps the button for the spinner, and later removes
 * the box by the same tag. It is suspended several times, so it holds QPointers to the widget and
 * the SDK and tests them before touching either again.
 */
#include "nas_pc/pages/poster/poster_header.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/movie_wall_refresh_widget.h"
#include "nas_pc/pages/poster/poster_routes.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

using nas_file_manager::i18n::t;

namespace {

QToolButton *headerButton(const QString &image, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(assetIcon(image, QColor::fromRgba(PosterStyle::kIcon)));
    button->setIconSize({22, 22});
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:4px;}"));
    return button;
}

} // namespace

PosterHeaderWidget::PosterHeaderWidget(PosterWallSdk &sdk, bool isAdmin, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(13);
    auto *add = headerButton(QStringLiteral("poster/icon_add_scrape"), this);
    m_refresh = headerButton(QStringLiteral("poster/icon_wall_refresh"), this);
    m_spinner = new Spinner(22, QColor::fromRgba(PosterStyle::kIcon), this);
    auto *help = headerButton(QStringLiteral("poster/icon_wall_help"), this);
    m_language = headerButton(QStringLiteral("poster/icon_language"), this);
    // A hidden widget takes no room in the layout, so without admin rights the row simply ends
    // after the help button.
    m_language->setVisible(isAdmin);
    for (QWidget *entry : {static_cast<QWidget *>(add), static_cast<QWidget *>(m_refresh),
                           static_cast<QWidget *>(m_spinner), static_cast<QWidget *>(help),
                           static_cast<QWidget *>(m_language)})
        row->addWidget(entry);
    row->addStretch();

    connect(add, &QToolButton::clicked, this, [this] { emit openRoute(PosterRoutes::addScrape); });
    connect(help, &QToolButton::clicked, this, [this] { emit openRoute(PosterRoutes::scrapeHelp); });
    connect(m_language, &QToolButton::clicked, this, [this] { emit openRoute(PosterRoutes::posterLanguage); });
    connect(m_refresh, &QToolButton::clicked, this, &PosterHeaderWidget::pressRefresh);
    // The button and the spinner are shown in turn, so a running refresh leaves nothing to press a
    // second time.
    isRefreshing.bind(this, [this](bool refreshing) {
        m_refresh->setVisible(!refreshing);
        m_spinner->setVisible(refreshing);
    });
    // The buttons have icons only, so the tooltip and the accessible name are their only words and
    // both need setting again when the texts change.
    bindTexts(this, [add, help, this] {
        const auto &poster = t().poster();
        add->setToolTip(poster.addContent());
        add->setAccessibleName(poster.addContent());
        help->setToolTip(poster.tipsAndTricks());
        help->setAccessibleName(poster.tipsAndTricks());
        m_language->setToolTip(poster.languagePreference());
        m_language->setAccessibleName(poster.languagePreference());
        m_refresh->setToolTip(t().mine().refresh());
        m_refresh->setAccessibleName(t().mine().refresh());
    });
}

void PosterHeaderWidget::pressRefresh()
{
    // The task is not awaited: refresh() runs up to its first suspension, then control comes back
    // here and the box appears. When a scrape is already running refresh() returns at once, and
    // the box is still shown.
    refresh();
    if (DialogHost *host = DialogHost::of(this))
        host->show(new MovieWallRefreshWidget,
                   {.tag = kRefreshTag, .keepSingle = true, .alignment = Qt::AlignTop | Qt::AlignHCenter,
                    .maskColor = Qt::transparent});
}

void PosterHeaderWidget::dismissBox()
{
    if (DialogHost *host = DialogHost::of(this))
        host->dismiss(kRefreshTag);
}

// Static and given its own QPointer copy, so the coroutine uses nothing of the widget. The lists
// load one after another; once the SDK is gone the remaining steps are skipped and the task ends
// normally.
QCoro::Task<> PosterHeaderWidget::reloadAll(QPointer<PosterWallSdk> sdk)
{
    // The controller may go with the route between two loads.
    if (sdk)
        co_await sdk->getScrapeList();
    if (sdk)
        co_await sdk->getWatchingRecordList();
    if (sdk)
        co_await sdk->getContentTagList();
    if (sdk)
        co_await sdk->getRecentAddFileList();
    if (sdk)
        co_await sdk->getFavoriteFilmList();
    if (sdk)
        co_await sdk->getRecommendFilmList();
    if (sdk)
        co_await sdk->getUnknownFilmList();
}

QCoro::Task<> PosterHeaderWidget::refresh()
{
    // Leaves before isRefreshing is set, so the button stays visible and no state has to be
    // undone.
    if (!m_sdk.scrapingList.empty()) {
        Log::i(QStringLiteral("已有正在刮削的任务，请稍后再试"));
        co_return;
    }
    const QPointer<PosterHeaderWidget> self(this);
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    isRefreshing.set(true);
    try {
        auto check = NasPoster::checkScrape();
        const auto checked = co_await std::move(check);
        // A refused check is only logged; the wait and the reload below still run.
        if (!checked.status())
            Log::e(QStringLiteral("刷新checkScrape失败 ：") + nas_core::ErrorExtension::getErrorCode(checked.msg()));
        // The page can be left during these 15 seconds, so both pointers are tested again before
        // the reload.
        co_await Clock::sleep(kRefreshSettle);
        if (!self || !sdk)
            co_return;
        auto reload = reloadAll(sdk);
        co_await std::move(reload);
    } catch (const std::exception &error) {
        // An exception from the check, the wait or a reload step ends up here. Without the reset
        // the spinner would stay and the refresh button would remain hidden.
        Log::e(QStringLiteral("refresh failed: ") + QString::fromUtf8(error.what()));
        if (self) {
            isRefreshing.set(false);
            dismissBox();
        }
        co_return;
    }
    if (!self || !sdk)
        co_return;
    // The spinner ends with the reload even if sources are still scanning: with two entries in
    // scrapingList the button is back while the box stays.
    isRefreshing.set(false);
    // Sources still scanning: the box stays until the user dismisses it.
    if (sdk->scrapingList.empty())
        dismissBox();
}

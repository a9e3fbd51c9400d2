/*
 * Shows one level of a cloud folder picker and adds the picked folder as a scrape source. The
 * constructor registers its BaiduState in the SDK's folderStates, builds the widgets and starts
 * loadData(). showBody() then chooses the spinner, the list or a line of text each time isLoading,
 * dataList or accessInvalid changes. The pick is not kept here: the list writes it to the shared
 * SDK and confirm() reads it from there. Both coroutines may outlive the widget, so they test a
 * QPointer before using it again.
 */
#include "nas_pc/pages/poster/poster_mobile_cloud_child.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_list.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using nas_file_manager::i18n::t;

// The poster wall's scrape language: "CN" unless the device says otherwise.
QString posterScrapeLanguage(const PosterWallSdk *wall)
{
    return wall && wall->strategyModel ? wall->strategyModel->movieWallLanguage.value() : u"CN"_s;
}

// With no pick the fill drops to an alpha of 90 out of 255, about 35 percent. The button is only
// dimmed, not disabled, so confirm() still has to handle an empty pick.
QString cloudConfirmButtonSheet(bool picked)
{
    const QColor fill = QColor::fromRgba(AppTheme::kPrimary);
    return u"QPushButton{border:none;border-radius:6px;padding:6px 18px;color:%1;background:%2;}"_s.arg(
        QColor::fromRgba(PosterStyle::kText).name(QColor::HexArgb),
        picked ? fill.name(QColor::HexArgb) : QColor(fill.red(), fill.green(), fill.blue(), 90).name(QColor::HexArgb));
}

} // namespace

// state is declared before m_path and so copies the path before it is moved away. In the other
// order the BaiduState would get a moved-from string.
PosterMobileCloudChildWidget::PosterMobileCloudChildWidget(QString path, PosterMobileCloudSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , state(std::make_shared<BaiduState>(PosterMobileCloudSdk::kPanType, path))
    , m_path(std::move(path))
    , m_sdk(sdk)
    , m_title(sdk.folderTitle())
{
    setObjectName(u"cloudLevel"_s);
    // The key is m_path because the path parameter has already been moved from.
    sdk.folderStates.update([this](auto &states) { states.insert(m_path, state); });

    auto *back = new QToolButton(this);
    back->setObjectName(u"back"_s);
    back->setIcon(assetIcon(u"other/icon_back_arrow"_s, QColor::fromRgba(PosterStyle::kText)));
    back->setIconSize(QSize(22, 22));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(u"QToolButton{border:none;background:transparent;padding:4px;}"_s);
    connect(back, &QToolButton::clicked, this, &PosterMobileCloudChildWidget::backRequested);

    auto *title = new ElidedLabel(m_title, this);
    title->setObjectName(u"title"_s);
    // Keeps a folder name that contains HTML tags from being rendered as markup.
    title->setTextFormat(Qt::PlainText);
    getWhiteStyle(16, 500).applyTo(title);

    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(u"confirm"_s);
    m_confirm->setCursor(Qt::PointingHandCursor);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    sdk.selectedFsId.bind(m_confirm, [this](const QString &picked) { m_confirm->setStyleSheet(cloudConfirmButtonSheet(!picked.isEmpty())); });

    auto *top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 16, 8);
    top->addWidget(back);
    top->addWidget(title, 1);
    top->addWidget(m_confirm);

    auto *spinnerPage = new QWidget(this);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new Spinner(28, QColor::fromRgba(PosterStyle::kText), spinnerPage), 0, Qt::AlignCenter);
    m_list = new PosterMobileCloudListWidget(state, sdk, this);
    connect(m_list, &PosterMobileCloudListWidget::folderOpened, this, &PosterMobileCloudChildWidget::folderOpened);
    m_emptyText = new QLabel(this);
    m_emptyText->setObjectName(u"emptyText"_s);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    get70FFFFFFStyle(14).applyTo(m_emptyText);

    auto *bodyHolder = new QWidget(this);
    m_body = new QStackedLayout(bodyHolder);
    // The spinner page has to be added first, as showBody() selects it by index 0.
    m_body->addWidget(spinnerPage);
    m_body->addWidget(m_list);
    m_body->addWidget(m_emptyText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(bodyHolder, 1);

    bindTexts(this, [this] {
        m_confirm->setText(t().common().confirm());
        // The line for an empty folder is written only in showBody(), so a change of language has
        // to go through it.
        showBody();
    });
    connect(&isLoading, &ObservableSignals::changed, this, &PosterMobileCloudChildWidget::showBody);
    connect(&state->dataList, &ObservableSignals::changed, this, &PosterMobileCloudChildWidget::showBody);
    connect(&state->accessInvalid, &ObservableSignals::changed, this, &PosterMobileCloudChildWidget::showBody);
    // Started last: loadData() runs at once up to its first suspension and sets isLoading, which
    // needs the pages and connections above.
    loadData();
}

void PosterMobileCloudChildWidget::showBody()
{
    // Loading wins over entries that are already there, and entries win over accessInvalid. A
    // failed login is therefore reported only when the list is empty.
    if (isLoading.value()) {
        m_body->setCurrentIndex(0);
    } else if (!state->dataList.isEmpty()) {
        m_body->setCurrentWidget(m_list);
    } else {
        m_emptyText->setText(state->accessInvalid.value() ? t().poster().panLoginFailure()
                                                          : t().lately().noDataAvailable() + u"~"_s);
        m_body->setCurrentWidget(m_emptyText);
    }
}

QCoro::Task<> PosterMobileCloudChildWidget::loadData()
{
    const QPointer<PosterMobileCloudChildWidget> self(this);
    // The shared pointer keeps the listing alive until the reload ends, even if the widget is
    // deleted meanwhile.
    const std::shared_ptr<BaiduState> listing = state;
    isLoading.set(true);
    try {
        co_await listing->reload(0);
        // Files are dropped while isLoading is still true, so the spinner hides the unfiltered
        // list.
        keepCloudFolders(*listing);
    } catch (const std::exception &error) {
        Log::d(u"cloud folder listing: "_s + QString::fromUtf8(error.what()));
    }
    // Reached after an exception too, so the spinner does not stay for ever; the body then shows
    // whatever the list holds.
    if (self)
        isLoading.set(false);
}

QCoro::Task<> PosterMobileCloudChildWidget::confirm()
{
    const QString fsId = m_sdk.selectedFsId.value();
    if (fsId.isEmpty()) {
        showToast(t().poster().selectDirectory());
        co_return;
    }
    const QPointer<PosterMobileCloudChildWidget> self(this);
    const QPointer<PosterMobileCloudSdk> sdk(&m_sdk);
    showPosterLoading();
    // Awaited before the scrape starts because startScrape() takes the msisdn from userInfo. The
    // SDK can go during this wait, hence the test that follows.
    co_await sdk->getUserInfo();
    if (sdk) {
        // Held as a QPointer because the wall is used again after the reply;
        // posterScrapeLanguage() accepts null and answers "CN".
        const QPointer<PosterWallSdk> wall(sdk->wallSdk());
        auto call = NasPoster::startScrape(fsId, PosterMobileCloudSdk::kPanType, posterScrapeLanguage(wall),
                                           sdk->userInfo.msisdn(), sdk->selectedName);
        const auto reply = co_await std::move(call);
        if (reply.status()) {
            showToast(t().poster().dirAddedSuccessfully());
            // Not awaited: the wall's source list reloads on its own while the picker closes.
            if (wall)
                wall->getScrapeList();
            // The loading box goes before sourceAdded() is emitted, because the receivers close
            // the picker in answer to it.
            closePosterLoading();
            if (self)
                emit sourceAdded();
        } else {
            showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        }
    }
    // Takes the loading box down when the device refuses the folder or the SDK has gone during the
    // first wait.
    closePosterLoading();
}

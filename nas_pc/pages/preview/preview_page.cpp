/*
 * Shows one item of a list at a time, with a title, a close button, arrows and an action bar over
 * it. The list and its indexes live in the shared PlayerSdk; the page fills them in and follows
 * the signals that come back. Arrow buttons and keys go through step() to the pager, whose jump
 * leads to showPage, as removals from the list do. refreshChrome and layoutChildren then bring the
 * title, buttons and bar into line. Closing sends the viewed pictures to the history.
 */
#include "nas_pc/pages/preview/preview_page.h"

#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_layer.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/data_utils.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/preview/image_zoom.h"
#include "nas_pc/pages/preview/livp_sdk.h"
#include "nas_pc/pages/preview/viewer_top_scrim.h"
#include "nas_pc/pages/preview/picture_source.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/preview/preview_bottom_bar.h"
#include "nas_pc/pages/preview/preview_image_view.h"
#include "nas_pc/pages/preview/preview_images.h"
#include "nas_pc/pages/preview/preview_picture_view.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using nas_file_manager::i18n::t;

constexpr int kArrowSize = 48;
constexpr int kEdgeMargin = 24;
constexpr QRgb kViewerLayer = 0xF0101010;
// The top band behind the title and close button: twice their depth.
constexpr int kScrimHeight = 2 * (kEdgeMargin + 24) + 24;

// One opener serves the whole program; until setPreviewVideoOpener replaces it, a request to play
// is only logged.
PreviewVideoOpener &videoOpener()
{
    static PreviewVideoOpener opener = [](PlayerSdk &, qint64) { Log::d("no video player to open"); };
    return opener;
}

// `tint` colours the whole icon; an invalid one keeps the asset's own colours.
QPushButton *chromeButton(const QString &asset, int size, QWidget *parent, QColor tint = Qt::white)
{
    // The assets have to be registered before assetIcon looks one up.
    loadPreviewImages();
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    // Drawn by the sheet, as the action bar's buttons are: Qt's own pressed
    // panel goes into the pixmap cache under a key unique to each viewer's
    // palette, so every press in a new viewer left one there that nothing
    // reads again, until the cache's 10 MB bound.
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    button->setIcon(assetIcon(asset, tint));
    button->setIconSize(QSize(size, size));
    button->setFixedSize(size + 8, size + 8);
    button->setCursor(Qt::PointingHandCursor);
    // Leaves the keyboard focus with the page, whose keyPressEvent handles the arrow keys and
    // Escape.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

void setPreviewVideoOpener(PreviewVideoOpener opener)
{
    videoOpener() = std::move(opener);
}

PreviewPage::PreviewPage(std::vector<PlayerItem> items, int index, PreviewFrom from, Locator &locator, QWidget *parent)
    : QWidget(parent)
    , m_player(PlayerSdk::put(locator))
    , m_livp(LivpSdk::put(locator))
    , m_fromFileList(from == PreviewFrom::fileList)
    , m_isShared(from == PreviewFrom::shared)
    , m_scrim(new ViewerTopScrim(this))
    , m_titleLabel(new QLabel(this))
    , m_close(chromeButton(QStringLiteral("login/icon_close_forgot_pwd"), 24, this))
    // The arrows keep their dark disk, which shows them over a white picture.
    , m_previous(chromeButton(QStringLiteral("preview/icon_previous_arrow"), kArrowSize, this, QColor()))
    , m_next(chromeButton(QStringLiteral("preview/icon_next_arrow"), kArrowSize, this, QColor()))
    , m_bar(new PreviewBottomActionBarWidget(m_fromFileList, [this](const FileAction &action) { onAction(action); }, this))
{
    setObjectName(QStringLiteral("previewPage"));
    setFocusPolicy(Qt::StrongFocus);
    getWhiteStyle(16).applyTo(m_titleLabel);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_close->setObjectName(QStringLiteral("previewClose"));
    m_previous->setObjectName(QStringLiteral("previewPrevious"));
    m_next->setObjectName(QStringLiteral("previewNext"));
    // "On the last one" and the other toasts show above the actions.
    ToastLayer::keepClearOf(m_bar);
    connect(m_close, &QPushButton::clicked, this, &PreviewPage::closeViewer);
    connect(m_previous, &QPushButton::clicked, this, &PreviewPage::showPrevious);
    connect(m_next, &QPushButton::clicked, this, &PreviewPage::showNext);

    m_player.viewedItems.clear();
    ImageZoomWidget::instance().init();
    // The signals below are connected only after initPlayer, so filling the list builds no view
    // here; the showPage call at the end does, once.
    m_player.previewIndex.set(index);
    m_player.initPlayer(index, std::move(items));

    connect(&m_player, &PlayerSdk::closeRequested, this, &PreviewPage::closeViewer);
    connect(&m_player.items, &ObservableListSignals::reset, this, [this] { showPage(m_player.previewIndex()); });
    connect(&m_player.items, &ObservableListSignals::removed, this, [this] { showPage(m_player.previewIndex()); });
    connect(&m_player.renamedTitle, &ObservableSignals::changed, this, &PreviewPage::refreshChrome);
    // initPlayer puts in a new pager each time, so the jump signal is connected through the
    // binding. The unique connection keeps one pager from being connected twice, which would build
    // the view twice for each jump.
    m_player.pageController.bind(this, [this](const std::shared_ptr<PlayerPageController> &pager) {
        connect(pager.get(), &PlayerPageController::jumpRequested, this, &PreviewPage::showPage, Qt::UniqueConnection);
    });
    showPage(index);
}

// A page destroyed without closeViewer still records its pictures and resets the index. After
// detach() the shared player no longer goes by this page's position.
PreviewPage::~PreviewPage()
{
    if (!m_closing) {
        addPicHistory();
        m_player.previewIndex.set(0);
    }
    m_player.pageController()->detach();
}

PreviewPictureView *PreviewPage::currentView() const
{
    return m_view;
}

void PreviewPage::closeViewer()
{
    if (m_closing)
        return;
    // Set before anything else: list changes and jumps that closing sets off then stop in
    // showPage, and neither a second call nor the destructor repeats the work.
    m_closing = true;
    addPicHistory();
    m_player.previewIndex.set(0);
    emit closed();
    // Pops only when this page is the current one, as pop() would otherwise take another page
    // away; in other cases the page just hides.
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->current()
                                                    && navigator->current()->page() == this)
        navigator->pop();
    else
        hide();
}

// The one place that makes a picture view. The index is clamped, so when the last of 3 items is
// removed, index 2 becomes 1. An empty list leaves the chrome without a view.
void PreviewPage::showPage(int index)
{
    if (m_closing)
        return;
    const int count = m_player.items.size();
    if (count == 0) {
        delete m_view;
        refreshChrome();
        return;
    }
    index = std::clamp(index, 0, count - 1);
    m_player.previewIndex.set(index);
    PlayerPageController &pager = *m_player.pageController();
    // The pager has to hold the page before the new view is built, since the player's currentItem
    // goes by it.
    if (pager.hasView())
        pager.setPage(index);
    else
        pager.attach(index);
    const PlayerItem item = m_player.items.at(index);
    // m_isOwn chooses between two sets of actions in getActions. It is worked out only for photos
    // and file records that carry a uname; other items leave it as it was. Without a user
    // repository the item counts as someone else's.
    if (!item.isWxMsg() && !item.uname().isEmpty() && (item.isPhoto() || item.isFileRecord())) {
        const UserRepository *users = NasSdk::userRepository();
        m_isOwn = users && item.uname() == users->uname();
    }
    delete m_view;
    // The view is new for each page but m_origin carries over, so once the original was asked for,
    // later pages start with it too, until a view reports otherwise.
    m_view = new PreviewPictureView(item, m_origin, m_player, m_livp, this);
    connect(m_view, &PreviewPictureView::originReported, this, [this](bool origin) {
        m_origin = origin;
        Log::d(QStringLiteral("originCall _origin ") + QLatin1String(origin ? "true" : "false"));
        refreshChrome();
    });
    connect(m_view, &PreviewPictureView::playRequested, this, [this](qint64 start) { videoOpener()(m_player, start); });
    // A new child lies on top of its siblings, so it is put below the title and buttons.
    m_view->lower();
    m_view->show();
    getTitle();
    layoutChildren();
    refreshChrome();
}

void PreviewPage::step(int delta)
{
    const int target = m_player.previewIndex() + delta;
    if (target >= m_player.items.size()) {
        showToast(t().login().onTheLastOne());
        return;
    }
    if (target < 0) {
        showToast(t().login().onTheFirstOne());
        return;
    }
    // shownTitle prefers the renamed title, so without this the next item would appear under the
    // last one's name. The rotation goes back to 0 for the next picture to start upright. Both
    // come before the jump that leads to showPage.
    m_player.renamedTitle.set(QString());
    m_player.previewIndex.set(target);
    m_player.rotation.set(0.0);
    m_player.pageController()->jumpToPage(target);
}

void PreviewPage::showNext()
{
    step(1);
}

void PreviewPage::showPrevious()
{
    step(-1);
}

// Also stores the title in m_title, which is what showPage calls it for. An index out of range, or
// an item of neither kind, keeps the earlier title. A chat-robot message at "/a/b.jpg" is titled
// "b".
QString PreviewPage::getTitle()
{
    const int index = m_player.previewIndex();
    if (index < 0 || index >= m_player.items.size())
        return m_title;
    const PlayerItem &item = m_player.items.at(index);
    if (const auto *message = item.as<SdkWxMsgListItem>())
        m_title = PlayerSdk::getRobotTitle(message->absolutePath());
    else if (item.playable())
        m_title = item.playable()->fileName();
    return m_title;
}

QString PreviewPage::shownTitle() const
{
    return m_player.renamedTitle().isEmpty() ? m_title : m_player.renamedTitle();
}

QList<ShownDeviceFile> PreviewPage::shownDeviceFiles() const
{
    return m_player.currentDeviceFile();
}

bool PreviewPage::showBtn(const PlayerItem &item) const
{
    return item.isPicture() && !m_origin && !picture_source::isAnimated(item.absolutePath());
}

bool PreviewPage::isShowRemove() const
{
    return m_player.items.isEmpty() || !m_player.items.at(0).isPhoto();
}

bool PreviewPage::isVideo() const
{
    const int index = m_player.previewIndex();
    if (index < 0 || index >= m_player.items.size())
        return false;
    const PlayerItem &item = m_player.items.at(index);
    return !item.isFilm() && item.playsAsVideo();
}

// The first item speaks for the whole list and the first matching case wins, so a shared viewer
// gets the history actions even for the user's own files. A recycle record on a USB device passes
// over the USB case and is judged by m_isOwn.
std::vector<FileAction> PreviewPage::getActions() const
{
    if (m_player.items.isEmpty())
        return {};
    const PlayerItem &first = m_player.items.at(0);
    if (m_isShared || first.as<SdkShortcutItem>() || first.isHistoryPicture() || first.as<SdkRecentHistoryItem>())
        return DataUtils::getHistoryAction();
    const bool showOrigin = showBtn(first);
    if (first.isFileRecord() && !first.as<SdkRecycleAllItem>() && first.object().getBool("is_usb"))
        return DataUtils::getUsbPhotoAction(showOrigin);
    if (first.isFileRecord() || first.isPhoto())
        return m_isOwn ? DataUtils::getRemotePhotoAction(showOrigin) : DataUtils::getOtherSharedAction(showOrigin);
    return DataUtils::getWxRobotAction();
}

void PreviewPage::onAction(const FileAction &action)
{
    switch (action.type) {
    case FileActionType::zoomIn:
    case FileActionType::zoomOut:
        if (m_view)
            ImageZoomWidget::instance().onZoomTap(m_view->image(), action.type == FileActionType::zoomIn);
        break;
    case FileActionType::lookOrigin:
        m_origin = true;
        if (m_view)
            m_view->setOrigin(true);
        refreshChrome();
        break;
    default:
        break;
    }
    // Set before doFileAction, whose coroutine starts within the call, so the action finds the
    // size of this picture. The task is not awaited; a QCoro task runs on after its handle is
    // dropped. Actions handled above pass through here as well.
    m_player.shownResolution = m_view ? m_view->shownResolution() : QSize();
    m_player.doFileAction(action.type);
}

void PreviewPage::addPicHistory()
{
    if (m_player.viewedItems.empty() || m_player.isPlayPoster)
        return;
    QList<SdkRecentHistoryPicture> pictures;
    for (const PlayerItem &item : m_player.viewedItems)
        pictures.append(SdkRecentHistoryPicture::create(item.uname(), item.absolutePath(), item.livp()));
    // Emptied here, so a further call finds nothing to send.
    m_player.viewedItems.clear();
    // The lambda captures nothing: its closure is a temporary that is gone once the coroutine
    // first suspends, and captures would go with it. A parameter is copied into the coroutine's
    // frame and outlives both the closure and the page.
    [](QList<SdkRecentHistoryPicture> pictures) -> QCoro::Task<> {
        co_await NasMisc::addPicToHistory(pictures);
        eventBus().fire(LatePageRefreshEvent());
    }(pictures);
}

void PreviewPage::refreshChrome()
{
    const bool several = m_player.items.size() > 1;
    m_previous->setVisible(several);
    m_next->setVisible(several);
    m_titleLabel->setText(shownTitle());
    m_titleLabel->setToolTip(shownTitle());
    m_bar->setActions(getActions(), isShowRemove());
    m_bar->setVisible(!isVideo() && !m_bar->actions().empty());
    // Comes last, since the bar's size follows from its new actions and the title just set still
    // has to be elided.
    layoutChildren();
}

void PreviewPage::layoutChildren()
{
    const QRect area = rect();
    if (m_view)
        m_view->setGeometry(area);
    m_close->move(area.right() - kEdgeMargin - m_close->width(), kEdgeMargin);
    // The room taken on the right is left free on the left too, which keeps the title centred:
    // with a close button 32 wide on a page 1000 wide, 1000 - 2 * 72 = 856, starting at x = 72. A
    // very narrow page gives 0, not a negative width.
    const int titleWidth = std::max(0, area.width() - 2 * (kEdgeMargin + m_close->width() + 16));
    m_titleLabel->setGeometry((area.width() - titleWidth) / 2, kEdgeMargin, titleWidth, m_close->height());
    const QFontMetrics metrics(m_titleLabel->font());
    // Cut from the full title, not from the label's text, so a wider page brings the letters back.
    m_titleLabel->setText(metrics.elidedText(shownTitle(), Qt::ElideMiddle, titleWidth));
    m_scrim->setGeometry(0, 0, area.width(), kScrimHeight);
    const int middle = area.height() / 2 - m_previous->height() / 2;
    m_previous->move(kEdgeMargin, middle);
    m_next->move(area.right() - kEdgeMargin - m_next->width(), middle);
    m_bar->adjustSize();
    m_bar->move((area.width() - m_bar->width()) / 2, area.height() - m_bar->height() - 36);
    // Raised from the bottom up: the scrim goes first to lie under the title and close button, and
    // the picture view, not raised, stays below them all.
    m_scrim->raise();
    m_titleLabel->raise();
    m_close->raise();
    m_previous->raise();
    m_next->raise();
    m_bar->raise();
}

void PreviewPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(kViewerLayer));
}

void PreviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void PreviewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The arrow keys step through the list from the start.
    setFocus();
}

void PreviewPage::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        showPrevious();
        break;
    case Qt::Key_Right:
        showNext();
        break;
    case Qt::Key_Plus:
    // On many layouts + shares its key with =, so zooming in works without Shift.
    case Qt::Key_Equal:
        onAction(UserActions::getFileAction(FileActionType::zoomIn));
        break;
    case Qt::Key_Minus:
        onAction(UserActions::getFileAction(FileActionType::zoomOut));
        break;
    case Qt::Key_Escape:
        closeViewer();
        break;
    default:
        // QWidget ignores the keys not used here, which passes them to the parent; the return
        // keeps them from being accepted below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

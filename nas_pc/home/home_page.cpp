#include "nas_pc/home/home_page.h"

#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/download/download.h"
#include "nas_pc/pages/favorite/favorite_page.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/usb_model.h"
#include "nas_pc/pages/photo/photo_page.h"
#include "nas_pc/pages/recent/recent_page.h"
#include "nas_pc/pages/share/share_page.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/trash/trash_page.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_pc/pages/music/music_mini_view.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/min_size.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_sdk.h"
#include "nas_pc/home/side_menu.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// The sections but the file page; null for the entries that open a route.
QWidget *builtSection(int index)
{
    switch (index) {
    case 0: return new Recent;
    case 1: return new FavoriteSection;
    case 3: return new Photo;
    case 4: return new Share;
    case Home::kDownloadSection: return new Download;
    case SideMenu::kSyncEntry: return new Sync;
    case 9: return new TrashPage;
    case SideMenu::kTaskEntry: return new TaskPage;
    default: return nullptr;
    }
}

bool opensARoute(int index)
{
    return index == SideMenu::kPosterEntry || index == SideMenu::kCloudEntry;
}

// Above and below the mini player in its strip.
constexpr int kMiniViewMargin = 8;

// A main page opened over another one ("/file" from a task's folder button)
// shares its music: only the last one to go stops it.
int g_mainPagesAlive = 0;

} // namespace

Home::Home(UserRepository &session, int initialIndex, const QString &filePath, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_deviceSdk(DeviceSdk::put(Locator::instance()))
    , m_usbModel(&UsbModel::put(Locator::instance()))
    , m_homeSdk(Locator::instance().put(std::make_unique<HomeSdk>()))
    , m_currentIndex(initialIndex)
    , m_wasSignedIn(session.isLogin())
{
    ++g_mainPagesAlive;
    setObjectName(QStringLiteral("homePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#homePage{background:white;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_menu = new SideMenu(session, *m_homeSdk, initialIndex, [this](int index) { onMenuTap(index); }, this);
    row->addWidget(m_menu);

    m_handle = new QToolButton(this);
    m_handle->setFixedSize(8, 60);
    m_handle->setCursor(Qt::PointingHandCursor);
    m_handle->setStyleSheet(QStringLiteral("QToolButton{border:none;background:#E4E7ED;border-top-right-radius:4px;"
                                           "border-bottom-right-radius:4px;}QToolButton:hover{background:#C7C9CE;}"));
    connect(m_handle, &QToolButton::clicked, this, [this] {
        m_menu->toggleCollapsed();
        nameHandle();
    });
    row->addWidget(m_handle, 0, Qt::AlignVCenter);

    m_sections = new QStackedWidget(this);
    for (int i = 0; i < SideMenu::kEntryCount; ++i) {
        if (i == kFileSection) {
            HomeSdk *homeSdk = m_homeSdk;
            m_sections->addWidget(new FilePage(filePath, [homeSdk] { return homeSdk->index == kFileSection; }));
            continue;
        }
        // An entry that opens a route keeps an empty place: the indexes stay the menu's.
        QWidget *section = builtSection(i);
        m_sections->addWidget(section ? section : new QWidget);
    }
    m_sections->setCurrentIndex(initialIndex);
    // The sections' own margins would not hold: a frame sets them from its style.
    auto *pages = new QVBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(m_sections);
    row->addLayout(pages, 1);

    bindTexts(this, [this] { nameHandle(); });

    m_musicMiniView = new MusicMiniView(MusicPlayManager::instance(), this);
    // While shown, the mini player has a strip of its own below the sections,
    // so that it covers no pager or row of the page.
    MusicPlayManager::instance().showMiniView.bind(this, [this, pages](bool shown) {
        const int strip = shown ? MusicMiniView::kSize.height() + 2 * kMiniViewMargin : 0;
        MinSize::keepRoomBelow(m_sections, strip);
        pages->setContentsMargins(0, 0, 0, strip);
    });

    connect(&session, &UserRepository::userInfoChanged, this, &Home::onUserInfoChanged);
    session.initWebSocketFunction();
}

// The repository follows the current user row; the row going away while a
// user was signed in ends the session in this window.
void Home::onUserInfoChanged()
{
    const bool signedIn = m_session.isLogin();
    const bool vanished = m_wasSignedIn && !signedIn;
    m_wasSignedIn = signedIn;
    if (!vanished)
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->clearAndPush(QStringLiteral("/login"));
}

void Home::nameHandle()
{
    const auto &poster = t().poster();
    const QString name = m_menu->isCollapsed() ? poster.expandAll() : poster.collapseAll();
    m_handle->setAccessibleName(name);
    m_handle->setToolTip(name);
}

void Home::onMenuTap(int index)
{
    m_homeSdk->index = index;
    if (opensARoute(index)) {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(index == SideMenu::kPosterEntry ? QStringLiteral("/home/posterPage")
                                                            : QStringLiteral("/home/cloud"));
        return;
    }
    m_currentIndex = index;
    m_menu->setCurrentIndex(index);
    m_sections->setCurrentIndex(index);
}

Home::~Home()
{
    if (--g_mainPagesAlive == 0)
        MusicPlayManager::instance().dispose(true);
}

void Home::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Bottom right at first, in its strip; later as far from the bottom right
    // corner as it was, so that a larger window leaves it in its strip rather
    // than over the page; always inside the page.
    const QPoint corner(width() - m_musicMiniView->width() - 40, height() - m_musicMiniView->height() - kMiniViewMargin);
    const QSize grown = size() - event->oldSize();
    const QPoint at = event->oldSize().isValid() ? m_musicMiniView->pos() + QPoint(grown.width(), grown.height()) : corner;
    m_musicMiniView->move(std::clamp(at.x(), 0, std::max(0, width() - m_musicMiniView->width())),
                          std::clamp(at.y(), 0, std::max(0, height() - m_musicMiniView->height())));
}

void Home::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_diskFullChecked)
        return;
    m_diskFullChecked = true;
    // After the first frame, so that the notice lies over the painted page.
    QTimer::singleShot(0, this, &Home::showDiskFullDialog);
}

void Home::showDiskFullDialog()
{
    if (m_session.isDiskFull())
        DialogUtil::showCommonNormalDialog(t().common().warning(), t().common().diskIsFullReplaceDisk());
}

#include "nas_pc/app/my_app.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/double_click_guard.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_pc/app/app_pages.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_play.h"
#include "nas_pc/pages/preview/preview_route.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_pc/pages/widgets/file_dialog_views.h"
#include "nas_pc/widget/download_application_widget.h"
#include "nas_sdk/repository/user_repository.h"

#include <QApplication>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(kMinimumSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new DialogHost(this);
    qApp->installEventFilter(new DoubleClickGuard(this));
}

// The navigator goes first: its pages use the table and the host.
MyApp::~MyApp()
{
    delete m_navigator;
}

void MyApp::run(UserRepository &users)
{
    installFileDialogViews();
    installPreviewer();
    installVideoPlayer();
    // The film pages hand their play list to the shared controller; the player page plays it.
    poster::setPosterPlayerOpener([](QWidget *) { openVideoPlayer(); });
    // A cloud film whose drive login expired sends the user to bind the drive again.
    setCloudRebindOpener([] { openPosterAddStorageCloud(); });
    m_table.add(AppPages::pages(users));
    m_navigator = new Navigator(m_table, Locator::instance(), this);
    m_navigator->makeRoot();
    layout()->addWidget(m_navigator);
    // Under what already lies over the window: the host's splash, open dialogs.
    m_navigator->lower();
    m_navigator->openInitial(QStringLiteral("/home"));
    // With no dialog open, the back keys and the mouse's back button close the top route.
    m_host->setPageBack([navigator = m_navigator] { navigator->pop(); });
}

void registerHeaderServices(const UserRepository &users)
{
    Locator::instance().put(std::make_unique<HeaderServices>(HeaderServices{
        .nasModel = [&users] { return users.nasModel(); },
        .downloadEntry = [] { return new DownloadApplicationWidget; },
        .watchUser =
            [&users](QObject *context, std::function<void()> changed) {
                QObject::connect(&users, &UserRepository::userInfoChanged, context, std::move(changed));
            },
    }));
}

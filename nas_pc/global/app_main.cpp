#include "nas_pc/global/app_main.h"

#include "nas_core/image/image_cache.h"
#include "nas_core/router/locator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/utils/sp_util.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/app_identity.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/app/window_placement.h"
#include "nas_pc/global/auto_updater.h"
#include "nas_pc/global/crash_reporter.h"
#include "nas_pc/global/global.h"
#include "nas_pc/global/host_splash.h"
#include "nas_pc/global/method_channel.h"
#include "nas_pc/global/single_instance.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_pc/global/url_scheme.h"
#include "nas_sdk/database/data_folder_lock.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/platform/quit_signals.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QString kScheme = QStringLiteral("quelbar");

void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// Pictures are cached per account and device: one signed out leaves none in memory.
void keepPicturesPerAccount(const UserRepository &users, QObject *context)
{
    const auto follow = [&users] {
        ImageCache::instance().setAccount(users.isLogin() ? users.sn() + u'/' + users.uname() : QString());
    };
    follow();
    QObject::connect(&users, &UserRepository::userInfoChanged, context, follow);
}

// After the global initialisation: the stored language, the route table with
// the first page, then the splash goes.
QCoro::Task<> startApplication(MyApp *window)
{
    try {
        co_await Global::init();
    } catch (...) {
        Log::e(QStringLiteral("Start-up failed: ") + describeError(std::current_exception()));
        QCoreApplication::exit(1);
        co_return;
    }
    nas::i18n::LocaleRuntime::instance().restore(SpUtil::getString(QStringLiteral("language")));
    UserRepository &users = *NasSdk::userRepository();
    registerHeaderServices(users);
    keepPicturesPerAccount(users, window);
    window->run(users);
    co_await hideSplashScreen();
}

} // namespace

int runHost(QApplication &app)
{
    // First: the program's name decides the folders of the settings below.
    AppIdentity::apply(app);
    const ShellSettings settings = ShellSettings::load();
    auto protocol = std::make_unique<ProtocolHandler>(kScheme, settings.instanceName);
    // Held while the client runs: no second client opens the same task database.
    DataFolderLock folder(DatabaseWorker::defaultPath());
    // The chosen language is kept in the data folder: until it is read, what
    // the user is told of that folder is in the system's.
    nas::i18n::LocaleRuntime::instance().restore({});
    const auto tellUser = [](QString message) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), message);
    };
    // Nothing else runs yet: waiting here holds up no other thread.
    switch (QCoro::waitFor(
        claimInstance(protocol.get(), &folder, SdkSettings::dataFolderPath(), app.arguments(), tellUser))) {
    case Launch::HandedOver:
        return 0;
    case Launch::Refused:
        return 1;
    case Launch::Running:
    case Launch::RunningWithoutSocket:
        break;
    }
    AppTheme::apply(app, AppTheme::systemPrefersDark());

    MyApp window;
    // A logout's SIGTERM ends the client as closing its window does.
    endOnQuitSignals(&window, [] { QCoreApplication::quit(); });
    new WindowPlacement(&window, WindowPlacement::defaultFile());
    new HostSplash(&window);
    QObject::connect(protocol.get(), &ProtocolHandler::activationRequested, &window,
                     [&window] { bringForward(&window); });
    // The cloud-drive pages find the handler there for the URLs of the scheme.
    Locator::instance().put(std::move(protocol));
    QTimer::singleShot(0, &window, [&window, settings] { appMain(&window, settings); });
    return app.exec();
}

QCoro::Task<> appMain(MyApp *window, ShellSettings settings)
{
    registerUrlScheme(kScheme, settings.applicationsFolder, settings.defaultApplicationsList,
                      QCoreApplication::applicationFilePath());
    // Goes with the window, before the application object, so that its
    // network manager's TLS connections close while Qt can still close them.
    auto *updater = new AutoUpdater(window);
    Clock::current()->singleShot(0ms, updater, [updater, feedHost = settings.updateFeedHost] {
        update(updater, feedHost);
    });
    CrashReporter::start(settings.crashReportFolder);
    co_await initialWindowManager(window);
    startApplication(window);
}

QCoro::Task<> initialWindowManager(QWidget *window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, false);
    window->setWindowState(Qt::WindowNoState);
    window->setMinimumSize(MyApp::kMinimumSize);
    window->show();
    bringForward(window);
    co_return;
}

QCoro::Task<> hideSplashScreen()
{
    try {
        co_await Clock::sleep(100ms);
        MethodChannel splash(QString::fromLatin1(HostSplash::kChannel));
        QCoro::Task<QVariant> hidden = splash.invokeMethod(QString::fromLatin1(HostSplash::kHideMethod));
        co_await std::move(hidden);
    } catch (...) {
        Log::d(QStringLiteral("Failed to hide splash: ") + describeError(std::current_exception()));
    }
}

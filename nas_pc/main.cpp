// The desktop client: its window opens the main page for the stored user, or
// the sign-in page when nobody is signed in.
#include "nas_core/theme/app_theme.h"
#include "nas_core/utils/sp_util.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_controller.h"
#include "nas_core/router/navigator.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"

#include <QApplication>
#include <QTimer>

namespace {

// Restores the stored language, loads the stored user, then shows the window.
QCoro::Task<> start(HomeController *session, MyApp *window)
{
    co_await SpUtil::getInstance();
    nas::i18n::LocaleRuntime::instance().restore(SpUtil::getString(QStringLiteral("language")));
    co_await session->init();
    window->navigator().openInitial(QStringLiteral("/home"));
    window->show();
    window->activateWindow();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, AppTheme::systemPrefersDark());

    HomeController session(database().userDao());
    registerHeaderServices(session);
    MyApp window(session);
    window.resize(MyApp::kMinimumSize);
    QTimer::singleShot(0, &app, [&session, &window] { start(&session, &window); });
    return app.exec();
}

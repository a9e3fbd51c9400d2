// Renders the main page (expanded and collapsed menu, app-download popup) in
// both languages into PNG files, for looking at the result. Run it with a
// throw-away HOME: it stores a demo user in the task store.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/router/navigator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/widget/download_application_widget.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/repository/user_repository.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

SdkUserInfo demoUser()
{
    SdkUserInfo info;
    info.nasSN = u"QV0001"_s;
    info.uname = u"U1000"_s;
    info.createTime = u"2024-01-01"_s;
    info.nickName = u"Alice Chen"_s;
    info.nasModel = u"Orvin 1"_s;
    info.disksizeMbytes = 4 * 1024 * 1024;
    info.diskfreeMbytes = 3 * 1024 * 1024 - 300 * 1024;
    info.usedMbytes = 512 * 1024;
    return info;
}


} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, AppTheme::systemPrefersDark());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"screenshots"_s;
    QDir().mkpath(folder);

    UserRepository users;
    QCoro::waitFor(database().userDao().login(demoUser()));
    QCoro::waitFor(users.init());
    registerHeaderServices(users);

    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        const auto file = [&](const char *name) { return folder + u"/"_s + QString::fromLatin1(name) + u'_' + language + u".png"_s; };
        MyApp window;
        window.resize(MyApp::kMinimumSize);
        window.show();
        window.run(users);
        auto *home = qobject_cast<Home *>(window.navigator().current()->page());
        if (!home) {
            std::cerr << "the main page did not open\n";
            return 1;
        }
        save(window, file("main_page"));

        auto *chip = home->sections()->currentWidget()->findChild<DownloadApplicationWidget *>();
        chip->toggle();
        save(window, file("main_page_app_download"));
        chip->toggle();

        home->collapseHandle()->click();
        save(window, file("main_page_collapsed"));
    }
    std::cout << "screenshots in " << QDir(folder).absolutePath().toStdString() << "\n";
    return 0;
}

// The window as the desktop meets it: the program's name, version and icon.
#include "nas_pc/app/app_identity.h"
#include "nas_pc/pages/mine/mine_menu_widget.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AppIdentity, NamesTheWindowsGivesTheBuildsVersionAndTheIcon)
{
    const QString testProgramName = QCoreApplication::applicationName();
    AppIdentity::apply(*qApp);

    EXPECT_EQ(QGuiApplication::applicationDisplayName(), u"QuelbarVexor"_s);
    EXPECT_EQ(QCoreApplication::applicationName(), u"nas_client"_s);
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"com.quelbar.QuelbarVexor"_s);
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(NAS_PROJECT_VERSION));
    QWidget window;
    EXPECT_FALSE(window.windowIcon().pixmap(64).isNull());
    MineMenuWidget menu;
    EXPECT_EQ(menu.findChild<QLabel *>(u"versionLine"_s)->text(), u"v"_s + QStringLiteral(NAS_PROJECT_VERSION));

    QCoreApplication::setApplicationName(testProgramName);
}

} // namespace

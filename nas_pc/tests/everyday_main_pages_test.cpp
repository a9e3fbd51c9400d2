// A second main page stacked over the first (a task's folder button opens
// "/file" over the window) and closed again: the first one still shows its
// sections, follows a language switch and keeps its music.
#include "everyday_support.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/navigator.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/music/music_mini_view.h"
#include "testing/device/test_media.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

class EverydayMainPages : public EverydayFolderTest
{
protected:
    // Imports a file of the Baidu drive into the everyday folder, then, in the
    // drive's task list, presses the finished task's folder button: the
    // folder opens in a second main page over the drive.
    void openASecondMainPageFromACloudTask()
    {
        ASSERT_NO_FATAL_FAILURE(importFromTheBaiduDrive(u"Budget 2024.xlsx"_s));

        ASSERT_NO_FATAL_FAILURE(pressCloudTaskFolderButton(t().task().downloadComplete()));
        settle();
        ASSERT_EQ(topRoute(), u"/file"_s);
    }

    Home *firstMainPage() { return qobject_cast<Home *>(app.navigator().current()->page()); }
};

TEST_P(EverydayMainPages, AfterAFolderOpenedFromACloudTaskTheSharesOfTheWindowStillOpen)
{
    ASSERT_NO_FATAL_FAILURE(openASecondMainPageFromACloudTask());
    ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());
    ASSERT_NO_FATAL_FAILURE(expectSharesToLoad());
    content().cloudAccounts.clear();
}

TEST_P(EverydayMainPages, AfterAFolderOpenedFromACloudTaskTheWindowFollowsALanguageSwitch)
{
    ASSERT_NO_FATAL_FAILURE(openASecondMainPageFromACloudTask());
    ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());
    ASSERT_NO_FATAL_FAILURE(expectFilesToFollowALanguageSwitch());
    content().cloudAccounts.clear();
}

// A running import's folder opened from its task: the imported file shows up
// in that second main page's list when the import ends, without a refresh.
TEST_P(EverydayMainPages, AnImportEndingUnderASecondMainPageAppearsInItsFolder)
{
    const QString name = u"Reading list.pdf"_s;
    ASSERT_NO_FATAL_FAILURE(startImportFromTheBaiduDrive(name));
    ASSERT_NO_FATAL_FAILURE(pressCloudTaskFolderButton(t().mine().downloading()));
    ASSERT_TRUE(waitUntil([this] { return topRoute() == u"/file"; })) << topRoute().toStdString();
    auto *home = qobject_cast<Home *>(app.navigator().current()->page());
    ASSERT_NE(home, nullptr);
    auto *files = qobject_cast<FilePage *>(home->sections()->currentWidget());
    ASSERT_NE(files, nullptr);
    QAbstractItemView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return files->folders()->currentPath() == kFolder && (view = folderView(files)); }));
    ASSERT_FALSE(findRow(view, name).isValid()) << "the import is still running";

    ASSERT_TRUE(waitUntil(
        [this, &name] {
            advanceTheDeviceImports();
            return content().space(kOwner).contains(kFolder + u'/' + name);
        },
        60s));
    EXPECT_TRUE(waitUntil([&] { return (view = folderView(files)) && findRow(view, name).isValid(); }, 15s))
        << "the imported file is not listed";
    content().cloudAccounts.clear();
}

// Every route that opens a main page over the window, closed again.
TEST_P(EverydayMainPages, EachMainPageOpenedOverTheWindowLeavesItWhole)
{
    for (const QString &route : {u"/file?path=/Everyday"_s, u"/aria2"_s, u"/onlinedown"_s}) {
        SCOPED_TRACE(route.toStdString());
        app.navigator().clearAndPush(u"/home"_s);
        settle();
        // Each section of the first page is built, the share list loaded.
        ASSERT_NO_FATAL_FAILURE(expectSharesToLoad());
        app.navigator().push(route);
        settle();
        ASSERT_NE(qobject_cast<Home *>(app.navigator().current()->page()), nullptr);
        ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());
        ASSERT_NO_FATAL_FAILURE(expectSharesToLoad());
        ASSERT_NO_FATAL_FAILURE(expectFilesToFollowALanguageSwitch());
    }
}

TEST_P(EverydayMainPages, MusicPlayingGoesOnWhenAMainPageOpenedOverTheWindowCloses)
{
    if (!fixture::test_media::available())
        GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
    // The song alone in its folder: the looping playlist goes on with that one
    // song however long a loaded machine takes here, where the next song of
    // the music folder would follow it after a few seconds.
    const QString song = fixture::test_media::songNames().first();
    const QString folder = u"/One song"_s;
    content().addFolder(kOwner, folder);
    content().addFile(kOwner, folder + u'/' + song, fixture::test_media::songBytes(song));
    FilePage *files = openFolder(folder);
    QAbstractItemView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = folderView(files)) && findRow(view, song).isValid(); }));
    ASSERT_TRUE(doubleClickRow(view, song));
    ASSERT_TRUE(waitUntil([] { return MusicPlayManager::instance().playing.value(); }));
    auto *minimise = app.navigator().current()->page()->findChild<QAbstractButton *>(u"musicMinimise"_s);
    ASSERT_NE(minimise, nullptr);
    QTest::mouseClick(minimise, Qt::LeftButton);
    settle();
    ASSERT_TRUE(waitUntil([this] { return firstMainPage()->musicMiniView()->isVisible(); }));

    app.navigator().push(u"/file?path=/Everyday"_s);
    settle();
    ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());
    EXPECT_TRUE(MusicPlayManager::instance().playing.value());
    EXPECT_EQ(MusicPlayManager::instance().title.value(), song);
    EXPECT_TRUE(firstMainPage()->musicMiniView()->isVisible());
    await(MusicPlayManager::instance().dispose(true));
}

INSTANTIATE_TEST_SUITE_P(Languages, EverydayMainPages, pageFitLanguages(), pageFitLanguageName);

} // namespace

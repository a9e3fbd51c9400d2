// Every control that opens a device folder in "/file" over the window,
// pressed as the user presses it: the folder opens, Esc comes back, and the
// first main page is whole (its sections open, it follows a language switch).
// A control inside a list acts from the list's own mouse event: the page that
// it covers must not take the list away while that event runs.
#include "everyday_support.h"

#include "nas_core/router/navigator.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/download/aria2/aria2_page.h"
#include "nas_pc/pages/download/aria2/aria2_table.h"
#include "nas_pc/pages/download/download.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/download_side_tabs.h"
#include "nas_pc/pages/download/m3u8/m3u8_list.h"
#include "nas_pc/pages/download/m3u8/m3u8_page.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/task/task_container.h"
#include "nas_pc/pages/task/task_list.h"
#include "nas_pc/pages/task/task_list_model.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_sdk/download/service/download_manager.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "testing/demo/demo_downloads.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

constexpr int kTransferFinishedTab = 2;

class EverydayFolderButtons : public EverydayFolderTest
{
public:
    // Presses the control; `folder` is the device folder it is to open.
    using Press = void (EverydayFolderButtons::*)(QString &folder);
    struct Control
    {
        const char *name;
        Press press;
    };

    // The control opens its folder in "/file"; Esc leads back to a whole first main page.
    void openAndComeBack(const Control &control)
    {
        SCOPED_TRACE(control.name);
        app.navigator().clearAndPush(u"/home"_s);
        settle();
        QString folder;
        ASSERT_NO_FATAL_FAILURE((this->*control.press)(folder));
        ASSERT_TRUE(waitUntil([this] { return topRoute() == u"/file"; })) << topRoute().toStdString();
        auto *files = qobject_cast<FilePage *>(shownSection());
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(waitUntil([&] { return files->folders()->currentPath() == folder; }))
            << files->folders()->currentPath().toStdString() << " instead of " << folder.toStdString();
        ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());
        ASSERT_NO_FATAL_FAILURE(expectSharesToLoad());
        ASSERT_NO_FATAL_FAILURE(expectFilesToFollowALanguageSwitch());
    }

    // The section on show in the main page on top.
    QWidget *shownSection()
    {
        auto *home = qobject_cast<Home *>(app.navigator().current()->page());
        return home ? home->sections()->currentWidget() : nullptr;
    }

    // The download centre of the first main page with the demo's downloads,
    // its `bt` or m3u8 page on the "Completed" side tab.
    TaskTable *completedDownloads(bool bt)
    {
        // The m3u8 calls reach the device on its own network only.
        if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
            return nullptr;
        if (content().aria2Tasks.isEmpty()) {
            seedDemoDownloads(sdk.nas().device());
            content().addFolder(kOwner, u"/下载"_s);
        }
        auto *download = qobject_cast<Download *>(openSection(Home::kDownloadSection)->sections()->currentWidget());
        if (!download)
            return nullptr;
        if (bt)
            QTest::mouseClick(download->btButton(), Qt::LeftButton);
        settle();
        auto *aria2 = qobject_cast<Aria2Page *>(download->currentPage());
        auto *m3u8 = qobject_cast<M3u8Page *>(download->currentPage());
        DownloadSideTabs *tabs = bt ? (aria2 ? aria2->sideTabs() : nullptr) : (m3u8 ? m3u8->sideTabs() : nullptr);
        if (!tabs)
            return nullptr;
        QTest::mouseClick(tabs->entry(bt ? 2 : 1), Qt::LeftButton);
        settle();
        if (bt)
            return aria2->table() ? aria2->table()->table() : nullptr;
        return m3u8->list() ? m3u8->list()->table() : nullptr;
    }

    // A click on the button `button` of the row named `name`, where the row draws it.
    static bool clickRowButton(TaskTable *table, const QString &name, const QString &button)
    {
        const TaskTableModel &rows = table->model();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const TaskRow &shown = rows.row(row);
            // The name column shows a long name shortened, whole in its tooltip.
            if (shown.cells.empty() || shown.cells.front().tooltip != name)
                continue;
            QListView *view = table->view();
            const QModelIndex index = rows.index(row);
            view->scrollTo(index);
            const QRect cell = table->columnRects(view->visualRect(index)).back();
            const std::vector<QRect> buttons = table->buttonRects(shown, cell);
            for (std::size_t i = 0; i < shown.buttons.size() && i < buttons.size(); ++i) {
                // Out of the user's reach while the list is not laid out on screen.
                if (shown.buttons[i].name != button || !view->isVisible()
                    || !view->viewport()->rect().contains(buttons[i].center()))
                    continue;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, buttons[i].center());
                return true;
            }
        }
        return false;
    }

    void pressCompletedDownloadFolder(bool bt, const QString &name, QString &folder)
    {
        TaskTable *table = completedDownloads(bt);
        ASSERT_NE(table, nullptr);
        bool pressed = false;
        ASSERT_TRUE(waitUntil([&] { return pressed || (pressed = clickRowButton(table, name, u"open"_s)); }));
        folder = u"/下载"_s;
    }

    void pressM3u8CompletedFolder(QString &folder)
    {
        pressCompletedDownloadFolder(false, u"Lecture on astronomy.mp4"_s, folder);
    }

    void pressBtCompletedFolder(QString &folder)
    {
        pressCompletedDownloadFolder(true, u"podcast-episode-42.mp3"_s, folder);
    }

    void pressBaiduDownloadingFolder(QString &folder)
    {
        ASSERT_NO_FATAL_FAILURE(startImportFromTheBaiduDrive(u"Reading list.pdf"_s));
        ASSERT_NO_FATAL_FAILURE(pressCloudTaskFolderButton(t().mine().downloading()));
        folder = kFolder;
    }

    void pressBaiduCompleteFolder(QString &folder)
    {
        ASSERT_NO_FATAL_FAILURE(importFromTheBaiduDrive(u"Budget 2024.xlsx"_s));
        ASSERT_NO_FATAL_FAILURE(pressCloudTaskFolderButton(t().task().downloadComplete()));
        folder = kFolder;
    }

    // An upload through the Files page, then its row among the finished transfers.
    void pressFinishedUploadFolder(QString &folder)
    {
        await(DownloadManager::instance().ensureInitialized());
        QTemporaryDir local;
        const QString source = local.filePath(u"finished upload.bin"_s);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'u'));
        file.close();
        const PickerStandIn pickers({source}, local.path());
        openEverydayFolder();
        ASSERT_TRUE(clickButton(t().common().upload()));
        ASSERT_TRUE(clickButton(t().file().uploadFile()));
        ASSERT_TRUE(waitUntil([this] { return content().space(kOwner).contains(kFolder + u"/finished upload.bin"_s); },
                              60s));

        auto *transfers = qobject_cast<TaskPage *>(openSection(SideMenu::kTaskEntry)->sections()->currentWidget());
        ASSERT_NE(transfers, nullptr);
        transfers->selectTab(kTransferFinishedTab);
        TaskRowsView *view = transfers->container()->list(kTransferFinishedTab)->view();
        int row = -1;
        ASSERT_TRUE(waitUntil([&] {
            for (row = 0; row < view->rows()->rowCount(); ++row) {
                if (view->rows()->job(row).job.name == u"finished upload.bin")
                    return view->isVisible();
            }
            return false;
        }));
        constexpr std::size_t kFolderButton = 2;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->buttonRectsOf(row)[kFolderButton].center());
        folder = kFolder;
    }

    void pressSyncFolderName(QString &folder)
    {
        openSyncSection();
        auto *sync = qobject_cast<Sync *>(shownSection());
        ASSERT_NE(sync, nullptr);
        settle();
        QWidget *name = nullptr;
        for (auto *label : sync->findChildren<QLabel *>()) {
            if (!name && label->isVisible() && label->property("syncFolderPath").isValid())
                name = label;
        }
        ASSERT_NE(name, nullptr);
        folder = syncFolderSpacePath(name->property("syncFolderPath").toString(), sdk.repository().uname());
        QTest::mouseClick(name, Qt::LeftButton);
    }

    void pressSearchResultFolder(QString &folder)
    {
        content().addFolder(kOwner, kFolder + u"/Quarterly reports"_s);
        openEverydayFolder();
        SearchPage *search = searchFor(u"Quarterly"_s);
        ASSERT_NE(search, nullptr);
        QAbstractItemView *results = nullptr;
        ASSERT_TRUE(waitUntil([&] { return findRow(search, u"Quarterly reports"_s, &results).isValid(); }));
        ASSERT_TRUE(doubleClickRow(results, u"Quarterly reports"_s));
        folder = kFolder + u"/Quarterly reports"_s;
    }

    void pressFavouriteFolder(QString &folder)
    {
        constexpr int kFavouritesSideEntry = 1;
        const QString name = u"Favourite reports"_s;
        content().addFolder(kOwner, kFolder + u'/' + name);
        content().shortcuts.append({content().nextId(), kOwner, kFolder + u'/' + name});
        QWidget *favourites = openSection(kFavouritesSideEntry)->sections()->currentWidget();
        QAbstractItemView *rows = nullptr;
        ASSERT_TRUE(waitUntil([&] { return findRow(favourites, name, &rows).isValid(); }));
        ASSERT_TRUE(clickRow(rows, name));
        // A favourite folder opens where the device says it lies (its "file_path").
        folder = kFolder;
    }
};

// The rows' folder buttons act inside the list's mouse release, which the
// section of the covered main page must outlive.
TEST_P(EverydayFolderButtons, TheFolderButtonsOfFinishedOfflineDownloadsOpenTheFolder)
{
    for (const Control &control : {Control{"m3u8 Completed row", &EverydayFolderButtons::pressM3u8CompletedFolder},
                                   Control{"BT Completed row", &EverydayFolderButtons::pressBtCompletedFolder}})
        ASSERT_NO_FATAL_FAILURE(openAndComeBack(control));
}

TEST_P(EverydayFolderButtons, EveryOtherControlThatShowsADeviceFolderOpensIt)
{
    for (const Control &control : {
             Control{"Baidu tasks, Downloading", &EverydayFolderButtons::pressBaiduDownloadingFolder},
             Control{"Baidu tasks, Download complete", &EverydayFolderButtons::pressBaiduCompleteFolder},
             Control{"finished upload", &EverydayFolderButtons::pressFinishedUploadFolder},
             Control{"sync folder name", &EverydayFolderButtons::pressSyncFolderName},
             Control{"search result folder", &EverydayFolderButtons::pressSearchResultFolder},
             Control{"favourite folder", &EverydayFolderButtons::pressFavouriteFolder},
         }) {
        ASSERT_NO_FATAL_FAILURE(openAndComeBack(control));
        content().cloudAccounts.clear();
    }
}

// The tab chosen in the Download section of the first main page is the one it
// shows again once a second main page over it closes; the section polls only
// while it shows.
TEST_P(EverydayFolderButtons, TheDownloadSectionKeepsItsTabUnderASecondMainPage)
{
    for (const bool bt : {false, true}) {
        SCOPED_TRACE(bt ? "BT" : "m3u8");
        app.navigator().clearAndPush(u"/home"_s);
        settle();
        ASSERT_NE(completedDownloads(bt), nullptr);
        auto *download = qobject_cast<Download *>(shownSection());
        ASSERT_NE(download, nullptr);

        app.navigator().push(u"/file?path=/Everyday"_s);
        settle();
        EXPECT_FALSE(waitUntil([&] { return DownloadSdk::isPolling() || download->sdk().m3u8Polling; }, 5s))
            << "a covered section polls";
        ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());

        ASSERT_EQ(shownSection(), download);
        if (bt) {
            auto *aria2 = qobject_cast<Aria2Page *>(download->currentPage());
            ASSERT_NE(aria2, nullptr);
            EXPECT_EQ(aria2->sideTabs()->selectedTab.value(), 2);
            EXPECT_EQ(aria2->table()->kind(), Aria2TableKind::completed);
            EXPECT_TRUE(waitUntil([] { return DownloadSdk::isPolling(); })) << "the shown section polls again";
        } else {
            auto *m3u8 = qobject_cast<M3u8Page *>(download->currentPage());
            ASSERT_NE(m3u8, nullptr);
            EXPECT_EQ(m3u8->sideTabs()->selectedTab.value(), 1);
            EXPECT_TRUE(m3u8->list()->isCompleted());
            EXPECT_TRUE(download->sdk().m3u8Polling);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EverydayFolderButtons, pageFitLanguages(), pageFitLanguageName);

} // namespace

// The pages of the user's content fit the window at its minimum size and at a
// common laptop size, in both languages, with rows in their lists and with
// the dialogs they open: files, transfers, downloads, search, favourites,
// shares, history, the recycle bin, photos, music and the video player.
#include "page_fit_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/download/aria2/aria2_page.h"
#include "nas_pc/pages/download/aria2/aria2_torrent_input_dialog.h"
#include "nas_pc/pages/download/device_task_list.h"
#include "nas_pc/pages/download/download.h"
#include "nas_pc/pages/download/download_side_tabs.h"
#include "nas_pc/pages/download/m3u8/m3u8_page.h"
#include "nas_pc/pages/extent/browser_extension_page.h"
#include "nas_pc/pages/favorite/favorite_page.h"
#include "nas_pc/pages/file/file_function_bars.h"
#include "nas_pc/pages/file/file_header.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_more_button.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/file/file_breadcrumb.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_upload.h"
#include "nas_pc/pages/file/folder_new_dialog.h"
#include "nas_pc/pages/music/music_player_page.h"
#include "nas_pc/pages/photo/photo_page.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/preview/preview_route.h"
#include "nas_pc/pages/recent/recent_page.h"
#include "nas_pc/pages/recent/recent_sdk.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/share/share_cell_actions.h"
#include "nas_pc/pages/share/share_page.h"
#include "nas_pc/pages/share/share_view_model.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_pc/pages/trash/trash_list.h"
#include "nas_pc/pages/trash/trash_page.h"
#include "nas_pc/pages/trash/trash_row_delegate.h"
#include "nas_pc/pages/trash/trash_view_model.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "testing/demo/demo_album.h"
#include "testing/demo/demo_downloads.h"
#include "testing/device/aria2_tasks.h"
#include "testing/device/test_media.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTest>
#include <QWheelEvent>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Describes the content pages as lists of named views, each with a function that brings a page or
// dialog into one state, and hands them to a shared check that runs once per language. The
// fixtures build on each other: the common one saves the device's content, seeds it and restores
// it at the end, and each group adds its own data and helpers that navigate and wait for rows.
// Views take the general fixture and cast it to the one whose test runs them. Some views add a
// check of their own in `settled`, and two tests measure painted text directly.
const QString kBob = u"U1001"_s;
// Names as long as users give them, for the lists and dialogs to elide.
const QString kLongFolder = u"/Quarterly budget reports and spending plans of the whole family 2024"_s;
// The word "receipts" in this name is what the search view with hits looks for, so a new name has
// to keep it.
const QString kLongFile = u"Scanned receipts of the kitchen renovation with the carpenter's quotes.pdf"_s;
const QString kEmptyFolder = u"/Empty folder"_s;
const QString kLongPicture = u"Sunset over the lake from the terrace of the holiday house on the last evening.jpg"_s;

// What the lists show: folders and files with long names, a share of each
// user, deleted entries, a browsing history and favourites.
void seedContent(fixture::FakeDevice &device)
{
    fixture::DeviceContent &content = device.content();
    content.addFolder(kOwner, kLongFolder);
    content.addFolder(kOwner, kEmptyFolder);
    // The names start with "1 " to "6 ", so the six files differ although the rest is the same.
    // The shortcut and the history below spell these paths out again and must match them.
    for (int i = 1; i <= 6; ++i)
        content.addFile(kOwner, kLongFolder + u"/%1 "_s.arg(i) + kLongFile, QByteArray(4'000 * i, 'r'));
    content.addFolder(kOwner, kLongFolder + u"/Receipts sorted by the month they were paid in"_s);
    // Real picture bytes, since the photo viewer opens this entry; the other files hold only
    // filler.
    content.addFile(kOwner, kLongFolder + u'/' + kLongPicture, demoAlbumPicture(1, 1200));
    content.addFolder(kBob, u"/Travel photos of the summer holiday in the mountains 2023"_s);
    content.addFile(kBob, u"/Travel photos of the summer holiday in the mountains 2023/Itinerary.pdf"_s, "p");
    // Assigned, not appended, so that exactly two shares exist, one of each user. The share views
    // wait until more than one is listed.
    content.shares = {{kBob, u"/Travel photos of the summer holiday in the mountains 2023"_s}, {kOwner, kLongFolder}};
    for (const QString &name : {u"/Old quarterly report of the family budget with every receipt.docx"_s,
                                u"/Blurry photo taken on the bus on a rainy afternoon.jpg"_s}) {
        content.addFile(kOwner, name, "d");
        // The file is first created in the root and then taken out of it, so the bin holds the
        // entry as the device stored it. Two entries go in, and the recycle bin view waits for
        // exactly two, which relies on a bin that starts empty.
        content.recycleBin.append({content.nextId(), kOwner, content.take(kOwner, name), u"2024-05-02 08:00:00"_s});
    }
    // One favourite is a folder and one a file, namely the first file made by the loop above.
    content.shortcuts = {{content.nextId(), kOwner, kLongFolder},
                         {content.nextId(), kOwner, kLongFolder + u"/1 "_s + kLongFile}};
    using Json = fixture::DeviceContent::Json;
    // Four of the six seeded files are put into a single history record, so that the record has
    // several entries to lay out.
    Json pictures = Json::array();
    for (int i = 1; i <= 4; ++i)
        pictures.push_back({{"path_uname", "U1000"},
                            {"absolute_path", (kLongFolder + u"/%1 "_s.arg(i) + kLongFile).toStdString()}});
    content.history = {Json{{"history_id", content.nextId()}, {"type", 4}, {"create_time", "2024-05-03 21:14:05"},
                            {"term_model", "PC"}, {"pictureL", pictures}}};
    // The download tests count on these tasks: they expect the first aria2 side tab to start at 4.
    seedDemoDownloads(device);
}

// The content pages' window: the device's content is seeded and put back after.
class ContentFitTest : public PageFitTest
{
public:
    // The copy is made in the initialiser list, before the body seeds anything. Fixtures derived
    // from this one add their content later still, so the copy never contains theirs.
    ContentFitTest() : m_savedContent(sdk.nas().device().content()) { seedContent(sdk.nas().device()); }
    ~ContentFitTest() override
    {
        // Dialogs go before the content is put back, and the player is hidden here because its
        // manager outlives the test and would show it in the next one.
        closeDialogs();
        MusicPlayManager::instance().showMiniView.set(false);
        sdk.nas().device().content() = m_savedContent;
    }

    static void closeDialogs()
    {
        DialogHost *host = DialogHost::instance();
        // The loading overlay is asked about separately, since it can be up while the count of
        // open dialogs is 0. Without a host there is nothing to close and only pending events run.
        while (host && (host->openCount() > 0 || host->isLoading()))
            host->dismiss();
        drainEvents();
    }

    // The main page at `section`.
    Home *openSection(int section)
    {
        // An open dialog would lie over the page and could take the click, so dialogs are closed
        // first. The home page is then pushed afresh, which keeps folders, tabs and selections of
        // the previous view out of this one.
        closeDialogs();
        app.navigator().clearAndPush(u"/home"_s);
        auto *home = qobject_cast<Home *>(app.navigator().current()->page());
        QTest::mouseClick(home->sideMenu()->entry(section), Qt::LeftButton);
        drainEvents();
        return home;
    }

    template<class Section>
    Section *section(int index)
    {
        // `index` is an entry of the side menu. The result is null when that entry shows a page of
        // another type, so type and number have to be changed together.
        return qobject_cast<Section *>(openSection(index)->sections()->currentWidget());
    }

private:
    fixture::DeviceContent m_savedContent;
};

// Files: the folder list and grid, an empty folder, a selection, and each dialog the page opens.
class FilePagesFit : public ContentFitTest
{
public:
    // The file page showing `path`, listed to its end.
    FilePage *openFolder(const QString &path, bool table = true)
    {
        auto *page = section<FilePage>(Home::kFileSection);
        // The mode is set before the folder is pushed, so the folder is shown as table or grid
        // from the start.
        page->fileSdk().isTableMode.set(table);
        // The section already stands at the root, so pushing "/" would only stack a second root on
        // top.
        if (path != u"/"_s)
            page->folders()->push(path);
        // Read after the push, when the current widget is the new folder. The wait below uses
        // EXPECT because gtest's fatal assertions need a function that returns void.
        auto *list = qobject_cast<FileList *>(page->folders()->currentWidget());
        // Until the folder's rows or its empty view show: an empty folder has no rows to wait for.
        EXPECT_TRUE(processEventsUntil([list] {
            return list && !list->isLoading() && list->shown()->property("fileContent").isValid();
        })) << path.toStdString();
        return page;
    }

    // A folder that is no longer on the device: the device's word for it, with a retry.
    void openGoneFolder()
    {
        auto *page = section<FilePage>(Home::kFileSection);
        // This path is never seeded, so listing it fails on the device. Its parent exists, which
        // makes it look like a folder moved away while the page was open.
        page->folders()->push(kLongFolder + u"/Moved elsewhere meanwhile"_s);
        auto *list = qobject_cast<FileList *>(page->folders()->currentWidget());
        EXPECT_TRUE(processEventsUntil([list] { return list && !list->isLoading(); }));
        const auto *error = list->findChild<QLabel *>(u"fileError"_s);
        ASSERT_NE(error, nullptr);
        // Asks for visibility relative to the list, so a label that exists but is hidden inside it
        // does not pass. The text is compared in the language of the current run.
        EXPECT_TRUE(error->isVisibleTo(list));
        EXPECT_EQ(error->text(), nas_file_manager::i18n::t().mine().fileDoesNotExist());
    }

    FileState &shownState(FilePage *page)
    {
        // Takes the folder on top of the navigator, so it has to be called after the push.
        // Anything but a FileList there would make the cast null.
        return qobject_cast<FileList *>(page->folders()->currentWidget())->state();
    }

    // The long folder with every row selected.
    FileState &selectAll(bool table = true)
    {
        FileState &state = shownState(openFolder(kLongFolder, table));
        state.selectAll();
        // Lets whatever reacts to the selection update before a caller looks for the bars and
        // buttons that act on it.
        drainEvents();
        return state;
    }

    SdkFileItem firstFile()
    {
        FileState &state = shownState(openFolder(kLongFolder));
        // The long folder also contains a subfolder, which is skipped because the rename and
        // detail views want a file. Without any file the result is an empty item.
        for (const SdkFileItem &item : state.dataList.items()) {
            if (item.isFile())
                return item;
        }
        return {};
    }
};

// The lines that the shown breadcrumb paints break only between words.
void expectCrumbsBreakBetweenWords(PageFitTest &f)
{
    for (const FileBreadcrumb *crumbs : f.app.findChildren<FileBreadcrumb *>()) {
        // The navigator may keep breadcrumbs of folders beneath the shown one; those are not
        // painted for the user and are left out.
        if (!crumbs->isVisibleTo(&f.app))
            continue;
        QTextDocument shown;
        shown.setHtml(crumbs->pathText()->text());
        // Zero-width spaces mark places where a line may break but are invisible. They are removed
        // here and from the painted lines, or equal words would compare as different.
        const QString whole = shown.toPlainText().remove(QChar(0x200B));
        const QStringList words = whole.split(u' ', Qt::SkipEmptyParts);
        // The painted pieces of a line share its baseline.
        std::map<int, std::map<int, QString>> lines;
        // The maps sort by baseline and then by x, so walking through them joins the pieces of
        // each line from left to right, in whatever order they were painted.
        for (const PaintedText &painted : paintedTexts(crumbs->pathText()))
            lines[painted.at.y()][painted.at.x()] += painted.text;
        QStringList shownLines;
        for (const auto &[y, pieces] : lines) {
            QString line;
            for (const auto &[x, piece] : pieces)
                line += piece;
            line.remove(QChar(0x200B));
            shownLines << line;
            // With the path "Quarterly budget reports", a line ending in "bud" fails, since "bud"
            // is not one of its words, while "budget" passes. A word ending in "…" is accepted, as
            // a shortened path may end that way.
            for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(words.contains(word) || word.endsWith(u'…'))
                    << "\"" << word.toStdString() << "\" is not a word of \"" << whole.toStdString() << "\"";
        }
        // Without a painted line the loop above would check nothing and pass, so at least one is
        // required.
        EXPECT_GE(shownLines.size(), 1) << whole.toStdString();
    }
}

std::vector<View> fileListViews()
{
    using F = FilePagesFit;
    // Wraps a function that takes this fixture into one that takes the general PageFitTest, as a
    // View needs. The static_cast is valid only because these views are run by tests of
    // FilePagesFit; handing them to another fixture would be undefined behaviour.
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    View longNames{u"file list, long names"_s, as([](F &f) { f.openFolder(kLongFolder); })};
    longNames.settled = expectCrumbsBreakBetweenWords;
    View longNamesGrid{u"file grid, long names"_s, as([](F &f) { f.openFolder(kLongFolder, false); })};
    longNamesGrid.settled = expectCrumbsBreakBetweenWords;
    return {
        {u"file list, root"_s, as([](F &f) { f.openFolder(u"/"_s); })},
        longNames,
        longNamesGrid,
        {u"file list, empty folder"_s, as([](F &f) { f.openFolder(kEmptyFolder); })},
        {u"file list, a folder gone"_s, as([](F &f) { f.openGoneFolder(); })},
        {u"file list, selection"_s, as([](F &f) { f.selectAll(); })},
        {u"file grid, selection"_s, as([](F &f) { f.selectAll(false); })},
    };
}

std::vector<View> fileDialogViews()
{
    using F = FilePagesFit;
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    return {
        dialogView(u"file: new folder"_s, as([](F &f) { folderNew(f.openFolder(kLongFolder)->currentPath()); })),
        dialogView(u"file: rename"_s, as([](F &f) { FileRename::show(f.firstFile()); })),
        dialogView(u"file: details"_s, as([](F &f) { FileDetailWidget::show(f.firstFile()); })),
        dialogView(u"file: folder details"_s,
         as([](F &f) {
             f.openFolder(kLongFolder);
             // Uses the first row of the root, so the root must not be empty; openFolder has
             // waited for its listing by then.
             FileDetailWidget::show(f.shownState(f.openFolder(u"/"_s)).dataList.items().front());
         })),
        dialogView(u"file: delete confirmation"_s, as([](F &f) { FileBarActions::remove(f.selectAll()); })),
        dialogView(u"file: move folder chooser"_s, as([](F &f) { FileBarActions::move(f.selectAll()); })),
        dialogView(u"file: copy folder chooser"_s, as([](F &f) { FileBarActions::copy(f.selectAll()); })),
        dialogView(u"file: more menu"_s,
         as([](F &f) {
             // The rows are selected first, and the button is then looked up in the whole window
             // instead of in one bar.
             f.selectAll();
             f.app.findChild<FileMoreButton *>()->openMenu();
         })),
        dialogView(u"file: upload choice"_s,
         as([](F &f) { f.openFolder(kLongFolder)->header()->findChild<FileUpload *>()->openPopup(); })),
        dialogView(u"file: sort order"_s, as([](F &f) { f.openFolder(kLongFolder)->breadcrumb()->findChild<FileOrder *>()->click(); })),
        dialogView(u"file: duplicate names"_s,
         as([](F &f) { DialogUtil::showDuplicationConfirmDialog(12, f.openFolder(kLongFolder)->currentPath(), 3); })),
        dialogView(u"file: operation progress"_s,
         as([](F &f) {
             // The task id is made up, so the progress dialog can be laid out without a copy
             // running on the device.
             f.openFolder(kLongFolder);
             DialogUtil::showFileOptDialog(u"Copying"_s, u"no-such-task"_s);
         })),
        dialogView(u"file: extraction progress"_s,
         as([](F &f) {
             f.openFolder(kLongFolder);
             DialogUtil::showUnZipDialog();
         })),
    };
}

TEST_P(FilePagesFit, EveryFolderViewFits)
{
    expectEveryViewFits(*this, fileListViews());
}

TEST_P(FilePagesFit, EveryFileDialogFits)
{
    expectEveryViewFits(*this, fileDialogViews());
}

// Transfers and downloads: the transfer tabs with rows, the aria2 and m3u8
// tabs with their dialogs, and the browser extension page.
class TransferPagesFit : public ContentFitTest
{
public:
    TransferPagesFit()
    {
        // Both directions in three states: paused, failed with a message, and complete. Each state
        // has at least one very long name, or a message long enough to need room.
        const struct
        {
            JobAction action;
            QString name;
            TaskletStatus status;
            QString error;
        } jobs[] = {
            {JobAction::upload, kLongFile, TaskletStatus::pause, {}},
            {JobAction::upload, u"Holiday video.mp4"_s, TaskletStatus::sendFailed,
             u"The device's disk is full; free some space and try again"_s},
            {JobAction::download, kLongFile, TaskletStatus::pause, {}},
            {JobAction::download, u"Family archive.zip"_s, TaskletStatus::sendFailed, u"Network error"_s},
            {JobAction::upload, kLongFile, TaskletStatus::complete, {}},
            {JobAction::download, u"Report.docx"_s, TaskletStatus::complete, {}},
        };
        TaskDao &dao = database().taskDao();
        for (const auto &job : jobs) {
            const bool upload = job.action == JobAction::upload;
            // Source and destination swap with the direction: an upload goes from the local
            // temporary folder to the long folder, a download the other way.
            await(dao.createTask({TaskCreate({.action = job.action,
                                              .dst = upload ? kLongFolder : QDir::tempPath(),
                                              .duplication = DuplicateOperation::none, .isFile = true,
                                              .name = job.name, .size = 40'000'000,
                                              .src = upload ? QDir::tempPath() : kLongFolder})}));
            // The row just created is found as the one with the highest id, so the creation must
            // have been awaited and nothing else may insert in between. Parameter ?1 fills both
            // status columns. Of the 40,000,000 bytes 12,000,000 are done, which gives a progress
            // of 30 %.
            await(database().connection().transaction([&job](SqliteDatabase &db) {
                return db.execute("UPDATE job SET i_status = ?1, m_status = ?1, done = 12000000, err_msg = ?2 "
                                  "WHERE id = (SELECT MAX(id) FROM job)",
                                  qint64(job.status), job.error);
            }));
        }
        // A folder upload, its jobs named by their place in the folder as the demo's are.
        await(dao.createTask({TaskCreate({.action = JobAction::upload, .dst = kLongFolder,
                                          .duplication = DuplicateOperation::none, .isFile = false,
                                          .name = u"Large folder"_s, .size = 0, .src = QDir::tempPath()})}));
        // The folder upload was created last, so the highest id in the list is its own. The search
        // starts from the field's initial 0.
        for (const JobDetail &job : await(dao.getTaskList({}, {})))
            folderJob = std::max(folderJob, job.id());
        // The number is padded to four digits, so the names run from "Entry 0001.txt" to "Entry
        // 0006.txt". With the long name added after the loop there are seven jobs, the row count
        // that folderJobs() waits for.
        QList<JobCompanion> entries;
        for (int i = 1; i <= 6; ++i)
            entries << JobCompanion::insert(true, u"Large folder/Entry %1.txt"_s.arg(i, 4, 10, QChar(u'0')), 4'000);
        entries << JobCompanion::insert(true, u"Large folder/"_s + kLongFile, 40'000);
        await(dao.appendTask(folderJob, entries));
        // The jobs are reached through their parent in job_reference and set to paused, since
        // folderJobs() opens the folder with a filter for paused jobs and would otherwise not list
        // them.
        await(database().connection().transaction([this](SqliteDatabase &db) {
            return db.execute("UPDATE job SET i_status = ?1, m_status = ?1 WHERE id IN "
                              "(SELECT child FROM job_reference WHERE parent = ?2)",
                              qint64(TaskletStatus::pause), folderJob);
        }));
    }

    qint64 folderJob = 0;

    TaskPage *transfers(int tab)
    {
        auto *page = section<TaskPage>(SideMenu::kTaskEntry);
        page->selectTab(tab);
        return page;
    }

    // The jobs of the folder upload, listed under the uploads.
    void folderJobs()
    {
        TaskPage *page = transfers(0);
        page->openFolder(folderJob, {TaskletStatus::pause});
        // Searches all list views of the page for a visible one with exactly seven rows, so a
        // hidden tab or a half-filled list does not count.
        const auto listed = [page] {
            const auto views = page->findChildren<QListView *>();
            return std::any_of(views.begin(), views.end(), [](const QListView *rows) {
                return rows->isVisible() && rows->model() && rows->model()->rowCount() == 7;
            });
        };
        // The store answers in its worker, the list on the clock.
        for (int round = 0; round < 20 && !listed(); ++round) {
            // Each round gives the worker up to 200 ms of real time and then settles the page.
            // Twenty rounds bound the waiting for the worker at about 4 s, so a list that never
            // fills fails the check below instead of hanging.
            processEventsUntil(listed, std::chrono::milliseconds(200));
            settle();
        }
        EXPECT_TRUE(listed());
    }

    // Tab `tab` of the download centre's aria2 (`bt`) or m3u8 page.
    template<class Page>
    Page *downloads(bool bt, int tab)
    {
        auto *download = section<Download>(Home::kDownloadSection);
        // `bt` and the template argument must agree: true goes with Aria2Page, false with
        // M3u8Page. With a mismatch the cast below gives null.
        bt ? download->selectBt() : download->selectM3u8();
        drainEvents();
        auto *page = qobject_cast<Page *>(download->currentPage());
        page->showTab(tab);
        return page;
    }
};

std::vector<View> transferViews()
{
    using F = TransferPagesFit;
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    std::vector<View> all;
    // `tab` is captured by value in the views, because they run long after this loop has ended.
    for (int tab = 0; tab < 4; ++tab)
        all.push_back({u"transfers, tab "_s + QString::number(tab), as([tab](F &f) { f.transfers(tab); })});
    // More jobs than the smallest window shows; each keeps its own name in
    // sight, the folder's name giving way first.
    View folderJobs{u"transfers, a folder's jobs"_s, as([](F &f) { f.folderJobs(); }), true};
    folderJobs.settled = [](PageFitTest &f) {
        QStringList names;
        for (const QListView *rows : f.app.findChildren<QListView *>()) {
            if (rows->isVisibleTo(&f.app))
                for (const PaintedText &painted : paintedTexts(rows->viewport()))
                    names << painted.text;
        }
        // Filters by "Entr" and not by the full word, so that a name cut inside it is still found.
        // "…/Entry 0003.txt" passes, while "Large folder/Entr…" is found and fails for its missing
        // ".txt".
        const QStringList entries = names.filter(u"Entr"_s);
        // If no job were painted, the loop after this would pass without checking one.
        EXPECT_FALSE(entries.isEmpty()) << names.join(u" | "_s).toStdString();
        for (const QString &entry : entries)
            EXPECT_TRUE(entry.endsWith(u".txt"_s)) << entry.toStdString() << " hides the entry's own name";
    };
    for (const View &sized : atBothSizes(folderJobs))
        all.push_back(sized);
    for (int tab = 0; tab < 3; ++tab)
        all.push_back({u"aria2, tab "_s + QString::number(tab), as([tab](F &f) { f.downloads<Aria2Page>(true, tab); })});
    for (int tab = 0; tab < 2; ++tab)
        all.push_back({u"m3u8, tab "_s + QString::number(tab), as([tab](F &f) { f.downloads<M3u8Page>(false, tab); })});
    all.push_back(dialogView(u"aria2: link dialog"_s, as([](F &f) { f.downloads<Aria2Page>(true, 0)->openLinkDialog(); })));
    all.push_back(dialogView(u"aria2: torrent link dialog"_s,
                   as([](F &f) {
                       // Only the dialog's layout matters here, so the callback it requires is a
                       // coroutine that finishes at once without a result.
                       f.downloads<Aria2Page>(true, 0);
                       Aria2TorrentInputDialog::show(
                           [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
                   })));
    // The trailing `true` marks a page that may scroll because it can be longer than the window,
    // as for the folder's jobs above.
    all.push_back({u"browser extension"_s, [](PageFitTest &f) { f.open<BrowserExtensionPage>(u"/home/browserExtension"_s); },
                   true});
    return all;
}

TEST_P(TransferPagesFit, EveryTransferAndDownloadViewFits)
{
    expectEveryViewFits(*this, transferViews());
}

// Each side tab of the download pages shows its label and count whole, with
// the demo's counts and with counts of two and three digits.
TEST_P(TransferPagesFit, DownloadSideTabsShowTheirLabelsAndCountsWhole)
{
    // Read once, so that all added tasks are built against the same moment of the device's clock.
    const std::chrono::milliseconds now = sdk.nas().device().server().clock().now();
    int added = 0;
    // With the demo's 4 tasks these give 4, 12 and 132, that is counts of one, two and three
    // digits. `added` lives outside the loop, so each round only tops up: 8 tasks in the second
    // and 120 in the third.
    for (const int more : {0, 8, 128}) {
        for (; added < more; ++added) {
            fixture::Aria2Seed task;
            // One letter and fifteen padded digits make the sixteen hexadecimal characters of an
            // aria2 GID: task 7 becomes "e000000000000007". The running number keeps the ids
            // distinct.
            task.gid = u"e%1"_s.arg(added, 15, 10, QChar(u'0'));
            task.dir = u"/data/U1000/下载"_s;
            task.files = {task.dir + u"/Lecture recording %1.mp4"_s.arg(added)};
            task.totalLength = 900'000'000;
            sdk.nas().device().content().aria2Tasks.append(fixture::aria2TaskRecord(task, now));
        }
        for (const QSize &size : kSmallestAndLarge) {
            for (const bool bt : {true, false}) {
                SCOPED_TRACE(u"%1 more tasks at %2 wide, %3"_s.arg(more).arg(size.width()).arg(bt ? u"aria2"_s : u"m3u8"_s)
                                 .toStdString());
                app.resize(size);
                QWidget *page = bt ? static_cast<QWidget *>(downloads<Aria2Page>(true, 0))
                                   : static_cast<QWidget *>(downloads<M3u8Page>(false, 0));
                auto *tabs = page->findChild<DownloadSideTabs *>();
                // Only aria2 tasks were added, so only that page has a new count to wait for.
                // Measuring earlier could check the tab with an old, shorter number.
                if (bt) {
                    EXPECT_TRUE(processEventsUntil([tabs, more] {
                        return tabs->entry(0)->accessibleName().contains(QString::number(4 + more));
                    })) << tabs->entry(0)->accessibleName().toStdString();
                }
                settle();
                saveShot(app, u"side tabs "_s + QString::number(more) + (bt ? u" aria2"_s : u" m3u8"_s), size);
                // Collects all faults of the tabs into one message, so a failure names each text
                // that did not fit and the remaining sizes are still tried.
                const QStringList faults = textsNotWhole(tabs);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            }
        }
    }
    app.resize(MyApp::kMinimumSize);
}

// What a download table paints cut short with "…": any header, and any cell
// but a name (in the first column), which shows whole as its tooltip.
QStringList cutTableTexts(TaskTable &table)
{
    QStringList cut;
    for (const PaintedText &painted : paintedTexts(table.header())) {
        if (isCut(painted))
            cut << u"header \""_s + painted.text + u'"';
    }
    QWidget *rows = table.view()->viewport();
    // The first column's rectangle is taken for the whole viewport, so one rectangle covers the
    // names of all rows. A cut text painted inside it is allowed; anywhere else it is a fault.
    const QRect names = table.columnRects(rows->rect()).front();
    for (const PaintedText &painted : paintedTexts(rows)) {
        if (isCut(painted) && !names.contains(painted.at))
            cut << u"cell \""_s + painted.text + u'"';
    }
    // Names are exempt above only because a tooltip shows them whole, so a cut text that lacks its
    // tooltip is added here. An empty result means that the table passes.
    return cut + cutTextsWithoutTooltip(&table);
}

// Each table of the download pages, with the demo's tasks, shows its headers,
// statuses, sizes and speeds whole, wrapping between words where the window
// is narrow; only a long name ends in "…".
TEST_P(TransferPagesFit, DownloadTablesShowTheirTextsWhole)
{
    // Each table of both pages: three tabs of aria2 and two of m3u8.
    const struct
    {
        bool bt;
        int tab;
    } tables[] = {{true, 0}, {true, 1}, {true, 2}, {false, 0}, {false, 1}};
    for (const QSize &size : kSmallestAndLarge) {
        app.resize(size);
        for (const auto &[bt, tab] : tables) {
            const QString name = (bt ? u"aria2 table "_s : u"m3u8 table "_s) + QString::number(tab);
            SCOPED_TRACE((name + u" at "_s + QString::number(size.width())).toStdString());
            QWidget *page = bt ? static_cast<QWidget *>(downloads<Aria2Page>(true, tab))
                               : static_cast<QWidget *>(downloads<M3u8Page>(false, tab));
            // Gives the table only when its list is visible, has finished loading and has rows; an
            // empty table would have no cells to check. The return type is spelled out because the
            // lambda returns both a pointer and nullptr.
            const auto shownTable = [page]() -> TaskTable * {
                for (DeviceTaskList *list : page->findChildren<DeviceTaskList *>()) {
                    if (list->isVisibleTo(page) && !list->loading() && list->table()->model().rowCount() > 0)
                        return list->table();
                }
                return nullptr;
            };
            // The lists read the device, then wait on the clock before they show.
            for (int round = 0; round < 20 && !shownTable(); ++round) {
                // The wait ends as soon as a table is ready, and settling lets the clock move on
                // between tries. Afterwards the table is looked up again, since settling may have
                // changed what is shown.
                processEventsUntil([&shownTable] { return shownTable() != nullptr; }, std::chrono::milliseconds(200));
                settle();
            }
            TaskTable *table = shownTable();
            // Fatal, because the table is dereferenced right after; the trace above names the
            // table and the width concerned.
            ASSERT_NE(table, nullptr) << "no rows shown";
            saveShot(app, name, size);
            const QStringList cut = cutTableTexts(*table);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        }
    }
    app.resize(MyApp::kMinimumSize);
}

// Search, favourites, shares, the browsing history and the recycle bin.
class CollectionPagesFit : public ContentFitTest
{
public:
    SearchPage *search(const QString &text)
    {
        // The search page is a route of its own and is not opened through openSection(), so the
        // dialogs of an earlier view have to be closed here.
        closeDialogs();
        auto *page = open<SearchPage>(u"/home/search"_s);
        page->searchBox()->setText(text);
        // The search is started by the Return key, as a user would; setting the text alone is not
        // relied on. With an empty text this leaves the page in the state of the "empty" view.
        QTest::keyClick(page->searchBox(), Qt::Key_Return);
        return page;
    }

    Share *shares()
    {
        auto *page = section<Share>(4);
        // Both seeded shares have to be listed before a caller takes the first one.
        processEventsUntil([page] { return page->shares().data.size() > 1; });
        return page;
    }
};

// The recycle bin, every name of which shows whole on its one or two lines,
// small and large: the path column narrows before names are cut.
View binWithWholeNames()
{
    View bin{u"recycle bin"_s, [](PageFitTest &f) { static_cast<CollectionPagesFit &>(f).section<TrashPage>(9); }};
    bin.sizes = kSmallestAndLarge;
    bin.settled = [](PageFitTest &f) {
        auto *home = qobject_cast<Home *>(f.app.navigator().current()->page());
        auto *page = qobject_cast<TrashPage *>(home->sections()->currentWidget());
        ASSERT_NE(page, nullptr);
        // Exactly the two entries that seedContent() deleted. Measuring before both are listed
        // would leave a name unchecked.
        ASSERT_TRUE(processEventsUntil([page] { return page->model().data.size() == 2; }));
        f.settle();
        QWidget *rows = page->list()->viewport();
        // Only the left edge is used. It is the same in every row, so it tells names from the
        // paths, sizes and dates painted further right.
        const int nameLeft = TrashRowDelegate::nameRect(rows->rect()).left();
        int names = 0;
        for (const PaintedText &painted : paintedTexts(rows)) {
            if (painted.at.x() != nameLeft)
                continue;
            ++names;
            EXPECT_FALSE(isCut(painted)) << painted.text.toStdString() << " in " << rows->width();
        }
        // Two names wrapped onto two lines each can paint four pieces at this edge, so the count
        // is a lower bound and not an equality. It also guards against a loop that matched
        // nothing.
        EXPECT_GE(names, 2);
    };
    return bin;
}

std::vector<View> collectionViews()
{
    using F = CollectionPagesFit;
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    return {
        {u"search, empty"_s, as([](F &f) { f.search({}); })},
        {u"search, hits"_s, as([](F &f) { f.search(u"receipts"_s); })},
        {u"search, no hits"_s, as([](F &f) { f.search(u"nothing like this"_s); })},
        {u"favourites"_s, as([](F &f) { f.section<FavoriteSection>(1); })},
        {u"shares"_s, as([](F &f) { f.shares(); })},
        {u"share, inside"_s,
         as([](F &f) {
             Share *page = f.shares();
             // Goes into the first share as a tap on its row would, so the view shows the share's
             // content instead of the list of shares.
             page->actions().tapShare(page->shares().data.items().front());
         })},
        dialogView(u"share details"_s,
         as([](F &f) {
             Share *page = f.shares();
             ShareCellActions::showShareDetails(&page->sdk(), &page->shares(), page->shares().data.items().front());
         })),
        dialogView(u"add share"_s, as([](F &f) { f.shares()->openAddShare(); })),
        {u"history"_s, as([](F &f) { f.section<Recent>(0); })},
        {u"history, ticked"_s,
         as([](F &f) {
             auto *page = f.section<Recent>(0);
             processEventsUntil([page] { return !page->model().data.isEmpty(); });
             // The record is ticked by its id, which exists only once the history has been listed;
             // hence the wait before it.
             page->sdk().setTicked(page->model().data.items().front().history_id(), true);
         })},
        binWithWholeNames(),
        {u"recycle bin, selection"_s,
         as([](F &f) {
             auto *page = f.section<TrashPage>(9);
             processEventsUntil([page] { return !page->model().data.isEmpty(); });
             // Clicked after the rows have arrived, since selecting all of an empty list would
             // leave no selection to lay out.
             page->selectAllBox()->click();
         })},
    };
}

TEST_P(CollectionPagesFit, EveryCollectionViewFits)
{
    expectEveryViewFits(*this, collectionViews());
}

// Photos and the viewer, music and the video player.
class MediaPagesFit : public ContentFitTest
{
public:
    MediaPagesFit()
    {
        // Runs after the base constructor has saved the device's content, so the thirty pictures
        // and the media files are gone again after the test.
        seedDemoAlbum(sdk.nas().device().content(), kOwner, 30);
        fixture::test_media::addTo(sdk.nas().device().content(), kOwner);
    }
    ~MediaPagesFit() override
    {
        // Leaves a player or viewer route while the media it shows are still on the device; the
        // base destructor puts the old content back afterwards.
        app.navigator().clearAndPush(u"/home"_s);
        MusicPlayManager::instance().showMiniView.set(false);
    }

    // Builds an item by hand from four fields instead of listing the folder. Folder and name are
    // joined by one slash, so `folder` must not end in one, and the path has to name a file that
    // was really seeded.
    static SdkFileItem entry(const QString &folder, const QString &name)
    {
        return SdkFileItem(nlohmann::ordered_json{{"file_name", name.toStdString()},
                                                  {"absolute_path", (folder + u'/' + name).toStdString()},
                                                  {"uname", "U1000"}, {"is_file", true}});
    }

    static QVariantMap songs()
    {
        // The arguments of the player's route: the whole list of test songs, and the index 0 to
        // start with the first.
        QVariantList list;
        for (const QString &song : fixture::test_media::songNames())
            list.append(QVariant::fromValue(entry(fixture::test_media::musicFolder, song)));
        return {{u"list"_s, list}, {u"index"_s, 0}};
    }

    MusicPlayerPage *music()
    {
        closeDialogs();
        return open<MusicPlayerPage>(u"/home/musicPlayer"_s, songs());
    }
};

std::vector<View> photoViews()
{
    using F = MediaPagesFit;
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    std::vector<View> all;
    // The album is one timeline that scrolls down.
    for (int tab = 0; tab < 3; ++tab)
        all.push_back({u"photos, tab "_s + QString::number(tab),
                       as([tab](F &f) { f.section<Photo>(3)->showTab(tab); }), true});
    // The viewer over the file page, showing the seeded picture with the long name.
    all.push_back({u"photo viewer"_s, as([](F &f) {
                       f.openSection(Home::kFileSection);
                       // The list holds one picture, so the start index is 0. The path is the one
                       // under which seedContent() stored the picture.
                       openPreview({PlayerItem(F::entry(kLongFolder, kLongPicture))}, 0,
                                   PreviewFrom::fileList);
                       // Confirms that the viewer is on top; otherwise the fit check would measure
                       // the file page beneath it and pass for the wrong reason.
                       EXPECT_EQ(f.app.navigator().current()->name(), QString::fromLatin1(kPreviewRoute));
                   })});
    return all;
}

std::vector<View> playerViews()
{
    using F = MediaPagesFit;
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    std::vector<View> all;
    all.push_back({u"music page"_s, as([](F &f) { f.music(); })});
    all.push_back({u"music playlist"_s, as([](F &f) { f.music()->showPlaylist(); })});
    // The file list under the mini player is as long as the device's root: it
    // may scroll, the player may not cover it.
    all.push_back({u"music mini player"_s,
                   as([](F &f) {
                       // The music page is opened and minimised first. The player's state is kept
                       // by its manager and not by the page, so it is still there when the file
                       // section is opened on a new home page.
                       f.music()->minimiseButton()->click();
                       f.openSection(Home::kFileSection);
                   }),
                   true});
    all.push_back({u"video player"_s,
                   as([](F &f) {
                       f.openSection(Home::kFileSection);
                       // The player's controller is registered and given its clip before the route
                       // is pushed, so the list to play is in place when the page is built.
                       PlayerSdk::put(Locator::instance())
                           .initPlayer(0, {F::entry(fixture::test_media::videoFolder, fixture::test_media::clipName)});
                       f.app.navigator().push(QString::fromLatin1(kVideoPlayerRoute));
                   })});
    return all;
}

TEST_P(MediaPagesFit, EveryPhotoViewFits)
{
    expectEveryViewFits(*this, photoViews());
}

TEST_P(MediaPagesFit, EveryPlayerViewFits)
{
    // These views need the media files of the test set, so the test is skipped with the reason
    // when they are not available. The photo views above have no such condition.
    if (!fixture::test_media::available())
        GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
    expectEveryViewFits(*this, playerViews());
}

// The states a user meets with the demo's data: lists longer than the window
// with long names, a folder listed to its end under the load footer, the
// download pages, and each with the mini music player shown, in the smallest
// and a large window and after the window was resized.
class LiveStatesFit : public ContentFitTest
{
public:
    LiveStatesFit()
    {
        fixture::DeviceContent &content = sdk.nas().device().content();
        content.addFolder(kOwner, kBigFolder);
        // Forty files go into the big folder and each becomes a favourite, 42 with the two from
        // seedContent(). The first twenty are also created in the root and deleted from there,
        // which makes 22 entries in the bin. The waits for more than 40 favourites and more than
        // 20 deleted entries depend on these numbers.
        for (int i = 1; i <= 40; ++i) {
            const QString name = u"/%1 Letter from the insurance about the claim for the flooded cellar.pdf"_s.arg(i);
            content.addFile(kOwner, kBigFolder + name, QByteArray(1'000 * i, 'l'));
            content.shortcuts.append({content.nextId(), kOwner, kBigFolder + name});
            if (i > 20)
                continue;
            content.addFile(kOwner, name, "d");
            content.recycleBin.append({content.nextId(), kOwner, content.take(kOwner, name), u"2024-05-02 08:00:00"_s});
        }
    }

    static inline const QString kBigFolder = u"/Letters and bills of the house sorted by year"_s;

    // The big folder's table listed to its end.
    void openBigFolder()
    {
        auto *page = section<FilePage>(Home::kFileSection);
        page->fileSdk().isTableMode.set(true);
        page->folders()->push(kBigFolder);
        auto *list = qobject_cast<FileList *>(page->folders()->currentWidget());
        // Forty is the whole folder, so a list that has loaded only part of its rows does not end
        // the wait.
        EXPECT_TRUE(processEventsUntil(
            [list] { return list && !list->isLoading() && list->state().dataList.size() == 40; }));
    }

    // The shown table scrolled to its end and pulled further, so that the
    // footer says there is no more.
    void pullAtTheEnd()
    {
        // Works on the page that is already open. Going through section() would build a new home
        // page and lose the folder and its loaded rows.
        auto *home = qobject_cast<Home *>(app.navigator().current()->page());
        auto *page = qobject_cast<FilePage *>(home->sections()->currentWidget());
        QAbstractItemView *rows = page->folders()->currentWidget()->findChild<QAbstractItemView *>();
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
        for (int notch = 0; notch < 2; ++notch) {
            const QPointF at(10, 10);
            // An angle of -120 is one standard notch of a mouse wheel downwards. The bar is
            // already at its maximum, so the notches cannot scroll any further and act as a pull
            // beyond the end.
            QWheelEvent pull(at, rows->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(rows->viewport(), &pull);
        }
        // The footer may have lengthened the range, so the bar is moved to the new maximum to
        // bring the end into sight.
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
        drainEvents();
    }

    void aria2()
    {
        auto *download = section<Download>(Home::kDownloadSection);
        download->selectBt();
        auto *page = qobject_cast<Aria2Page *>(download->currentPage());
        // The demo's four tasks appear as a "4" in the accessible name of the first tab, which
        // shows that the device's answer has arrived.
        EXPECT_TRUE(processEventsUntil(
            [page] { return page->findChild<DownloadSideTabs *>()->entry(0)->accessibleName().contains(u'4'); }));
    }
};

std::vector<View> liveViews()
{
    using F = LiveStatesFit;
    const auto as = [](auto open) { return [open](PageFitTest &f) { open(static_cast<F &>(f)); }; };
    // The final `true` of the three lists allows them to scroll, as they are longer than the
    // window on purpose; the aria2 view does without it.
    const View bin{u"recycle bin, a long list"_s, as([](F &f) {
                       auto *page = f.section<TrashPage>(9);
                       EXPECT_TRUE(processEventsUntil([page] { return page->model().data.size() > 20; }));
                   }), true};
    const View favourites{u"favourites, a long list"_s, as([](F &f) {
                              auto *page = f.section<FavoriteSection>(1);
                              EXPECT_TRUE(processEventsUntil([page] {
                                  auto *list = page->findChild<QListView *>();
                                  return list && list->model()->rowCount() > 40;
                              }));
                          }), true};
    View files{u"file list, at its end"_s, as([](F &f) { f.openBigFolder(); }), true};
    // The pull belongs in `settled` and not in the opening function, because it needs the laid out
    // table with its final scroll range.
    files.settled = as([](F &f) { f.pullAtTheEnd(); });
    const View aria2{u"aria2"_s, as([](F &f) { f.aria2(); })};
    std::vector<View> all;
    // The plain views come first, each in the smallest and in a large window, while the mini
    // player has not been shown yet.
    for (const View &shown : {bin, favourites, files, aria2}) {
        for (const View &sized : atBothSizes(shown))
            all.push_back(sized);
    }
    // Last: the player stays once shown.
    for (const View &shown : {bin, favourites, files, aria2}) {
        for (const View &mini : withMiniPlayer(shown))
            all.push_back(mini);
    }
    return all;
}

TEST_P(LiveStatesFit, EveryPageFitsWithLiveData)
{
    expectEveryViewFits(*this, liveViews());
}

// Parameterised tests run only through an instantiation, so a new fixture of this kind needs a
// line here too. The parameter is the language, and the last argument turns it into part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Languages, FilePagesFit, pageFitLanguages(), pageFitLanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, TransferPagesFit, pageFitLanguages(), pageFitLanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, CollectionPagesFit, pageFitLanguages(), pageFitLanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, MediaPagesFit, pageFitLanguages(), pageFitLanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, LiveStatesFit, pageFitLanguages(), pageFitLanguageName);

} // namespace


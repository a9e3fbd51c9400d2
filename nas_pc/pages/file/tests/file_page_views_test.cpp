// The file page against the fake device: its folders follow the file and USB
// events, the breadcrumb goes back to a level, the header switches between
// the toolbar and the selection bar, and the sort popup orders every folder.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/refresh/load_footer.h"
#include "nas_core/refresh/pull_gesture.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/widget/refresh_button_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_breadcrumb.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_header.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/file/file_more_button.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_table.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/notification/notification.h"
#include "testing/device/device_content.h"
#include "nas_core/tests/tool_tip_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace {

class FilePageViews : public ::testing::Test
{
protected:
    FilePageViews()
    {
        window.resize(1280, 800);
        new DialogHost(&window);
        for (const QString &folder : {u"/Docs"_s, u"/Docs/Work"_s, u"/Docs/Work/2024"_s, u"/Other"_s})
            FileBrowserEnvironment::content().addFolder(u"U1000"_s, folder);
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/b.txt"_s, "bb");
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/a.txt"_s, "aaaa");
        page = new FilePage(QString(), [] { return true; }, &window);
        page->resize(window.size());
        window.show();
        shownList();
    }

    // The folder shown, once its listing has ended.
    FileList *shownList()
    {
        auto *list = qobject_cast<FileList *>(page->folders()->currentWidget());
        EXPECT_TRUE(processEventsUntil([list] { return list && !list->isLoading() && !fetching(list->state()); }));
        return list;
    }

    static bool fetching(const FileState &state)
    {
        return std::any_of(state.pages.begin(), state.pages.end(), [](const auto &page) { return page->loading; });
    }

    // A new page whose first folder is `path` ("/" when empty).
    void reopenAt(const QString &path)
    {
        delete page;
        page = new FilePage(path, [] { return true; }, &window);
        page->resize(window.size());
        page->show();
        // Every folder of the stack, the ones under the top too.
        EXPECT_TRUE(processEventsUntil([this] {
            const QList<FileList *> lists = page->folders()->findChildren<FileList *>();
            return std::none_of(lists.begin(), lists.end(),
                                [](FileList *list) { return list->isLoading() || fetching(list->state()); });
        }));
    }

    FileList *open(const QString &path)
    {
        page->folders()->push(path);
        return shownList();
    }

    static QStringList names(const FileList &list)
    {
        QStringList names;
        for (const SdkFileItem &item : list.state().dataList.items())
            names.append(item.fileName());
        return names;
    }

    // The name of the bar the header shows: "fileToolbar" or "fileSelectionBar".
    static QString headerBar(const FilePage &page)
    {
        const QLayoutItem *first = page.header()->mainArea()->layout()->itemAt(0);
        return first && first->widget() ? first->widget()->objectName() : QString();
    }

    // The Refresh button of the header's toolbar: the last one shown, as the
    // toolbar of a folder left may wait for its deletion.
    RefreshButtonWidget *headerRefresh() const
    {
        RefreshButtonWidget *shown = nullptr;
        for (RefreshButtonWidget *button : page->header()->findChildren<RefreshButtonWidget *>()) {
            if (button->isVisible())
                shown = button;
        }
        return shown;
    }

    // Where the link to `target` is drawn in the breadcrumb's path: the label
    // reports a link under the pointer as it moves.
    QPoint breadcrumbLinkPoint(const QString &target)
    {
        QLabel *path = page->breadcrumb()->pathText();
        QString hovered;
        const QMetaObject::Connection watch
            = QObject::connect(path, &QLabel::linkHovered, path, [&hovered](const QString &link) { hovered = link; });
        QPoint found(-1, -1);
        for (int y = 2; y < path->height() && found.x() < 0; y += 4) {
            for (int x = 1; x < path->width() && found.x() < 0; x += 3) {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y), path->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(path, &move);
                if (hovered == target)
                    found = QPoint(x, y);
            }
        }
        QObject::disconnect(watch);
        return found;
    }

    // Ctrl+A and Delete in `table`, then Return in the confirmation, which
    // opens on the application window's host.
    static void deleteAllByKeys(FileTable *table)
    {
        QTest::keyClick(table->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(table->view(), Qt::Key_Delete);
        DialogHost *host = DialogHost::instance();
        ASSERT_TRUE(processEventsUntil([host] { return host->openCount(u"normalDialog"_s) == 1; }));
        host->window()->show();
        host->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host->window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    FileBrowserEnvironment env;
    QWidget window;
    FilePage *page = nullptr;
};

struct EventCase
{
    const char *name;
    std::function<void()> fire;
    bool reloads;
};

// A change made elsewhere reaches the open folder when its event concerns it.
TEST_F(FilePageViews, FileEventsReloadTheOpenFolder)
{
    FileList *docs = open(u"/Docs"_s);
    ASSERT_EQ(names(*docs).size(), 3);
    const EventCase cases[] = {
        {"copy into it", [] { NasEventBus::fire(FileCopyEvent(u"/Docs"_s)); }, true},
        {"move out of it", [] { NasEventBus::fire(FileMoveEvent({u"/Docs/x"_s}, u"/Other"_s)); }, true},
        {"move into it", [] { NasEventBus::fire(FileMoveEvent({u"/Other/x"_s}, u"/Docs"_s)); }, true},
        {"move between other folders", [] { NasEventBus::fire(FileMoveEvent({u"/Other/x"_s}, u"/Else"_s)); }, false},
        {"delete", [] { NasEventBus::fire(FileRemoveEvent({u"/Docs/x"_s})); }, true},
        {"rename in it", [] { NasEventBus::fire(FileRenameEvent({u"/Docs/x"_s}, u"y"_s)); }, true},
        {"rename in another folder", [] { NasEventBus::fire(FileRenameEvent({u"/Other/x"_s}, u"y"_s)); }, false},
        {"new folder", [] { NasEventBus::fire(FolderCreateEvent()); }, true},
        {"extraction", [] { NasEventBus::fire(FileUnzipEvent()); }, true},
    };
    const auto listings = [] { return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/fs/file/Docs"_s).size(); };
    int added = 0;
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = u"new%1.txt"_s.arg(++added);
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/"_s + name, "n");
        const qsizetype before = listings();
        c.fire();
        if (c.reloads) {
            EXPECT_TRUE(processEventsUntil([&] { return names(*docs).contains(name); }));
            continue;
        }
        drainEvents();
        EXPECT_EQ(listings(), before);
        EXPECT_FALSE(names(*docs).contains(name));
        env.run(docs->state().reloadAll());
    }
}

// The drive unplugged leaves the root listing, and a page inside it goes back
// to the root, however the page came to be inside it.
TEST_F(FilePageViews, AnUnpluggedUsbDriveLeavesTheRootAndItsPage)
{
    struct UnplugCase
    {
        const char *name;
        QString initialPath;
        QStringList walked; // folders opened one after the other
    };
    const UnplugCase cases[] = {
        {"walked into from the root", QString(), {u"/sdb1"_s, u"/sdb1/Music"_s}},
        {"opened inside the drive", u"/sdb1/Music"_s, {}},
    };
    for (const UnplugCase &c : cases) {
        SCOPED_TRACE(c.name);
        FileBrowserEnvironment::content().plugUsb({u"sdb"_s, u"Fake USB Disk"_s, {{u"sdb1"_s, u"FAKEUSB"_s}}});
        FileBrowserEnvironment::content().addFolder(fixture::DeviceContent::usbSpace, u"/sdb1/Music"_s);
        reopenAt(c.initialPath);
        for (const QString &folder : c.walked)
            open(folder);
        ASSERT_EQ(page->currentPath(), u"/sdb1/Music"_s);

        ASSERT_TRUE(FileBrowserEnvironment::content().unplugUsb(u"sdb"_s));
        NasEventBus::fire(UsbChangedEvent(u"remove_/dev/sdb1"_s));

        // Once the device has said which drives are left.
        EXPECT_TRUE(processEventsUntil([this] { return page->currentPath() == u"/"_s; }));
        EXPECT_EQ(page->folders()->paths(), QStringList{u"/"_s});
        FileList *root = shownList();
        EXPECT_FALSE(names(*root).contains(u"FAKEUSB"_s));
        EXPECT_TRUE(names(*root).contains(u"Docs"_s));
    }
}

// A row's menu goes with the view that opened it: an entry chosen after the
// view went does nothing.
TEST_F(FilePageViews, ARowMenuGoesWithItsView)
{
    struct MenuCase
    {
        const char *name;
        QString folder;
        QString entry; // the menu entry chosen afterwards
        std::function<void()> dropView;
    };
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Other/x.txt"_s, "x");
    FileBrowserEnvironment::content().addFile(fixture::DeviceContent::usbSpace, u"/sdb1/song.mp3"_s, "s");
    const MenuCase cases[] = {
        {"the folder emptied", u"/Other"_s, u"Rename"_s,
         [] {
             FileBrowserEnvironment::content().take(u"U1000"_s, u"/Other/x.txt"_s);
             NasEventBus::fire(FileRemoveEvent({u"/Other/x.txt"_s}));
         }},
        {"the drive unplugged", u"/sdb1"_s, u"Details"_s,
         [] {
             FileBrowserEnvironment::content().unplugUsb(u"sdb"_s);
             // Heard from the event loop, as the device's message is.
             QMetaObject::invokeMethod(
                 qApp, [] { NasEventBus::fire(UsbChangedEvent(u"remove_/dev/sdb1"_s)); }, Qt::QueuedConnection);
         }},
    };
    DialogHost *host = DialogHost::of(&window);
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *table = qobject_cast<FileTable *>(open(c.folder)->shown());
        ASSERT_NE(table, nullptr);
        const QPointer<QWidget> view = table->view();
        table->view()->rowActions().showContextMenu(table->view()->fileModel()->index(0), QPoint(100, 100));
        ASSERT_EQ(host->openCount(u"contextMenu"_s), 1);
        QPointer<QPushButton> entry;
        for (QPushButton *button : host->content(u"contextMenu"_s)->findChildren<QPushButton *>()) {
            if (button->accessibleName() == c.entry)
                entry = button;
        }
        ASSERT_FALSE(entry.isNull());

        c.dropView();
        ASSERT_TRUE(processEventsUntil([&] { return view.isNull(); }));
        if (entry)
            entry->click();
        drainEvents();

        EXPECT_EQ(host->openCount(u"contextMenu"_s), 0);
        EXPECT_EQ(host->openCount(u"rename"_s), 0);
        EXPECT_EQ(host->openCount(u"fileDetail"_s), 0);
    }
}

// The help icon of a folder's dual-backup menu entry explains it above the
// icon, as wide as the window less 326, at most 300. (The fake device is a K7
// with RAID1, whose menus leave the entry out, so the icon stands in a window
// of its own.)
TEST_F(FilePageViews, TheDualBackupHelpOpensAboveItsIcon)
{
    struct Case
    {
        int windowWidth;
        int tipWidth;
    };
    const Case cases[] = {{1600, 300}, {560, 234}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        QWidget menu;
        auto *column = new QVBoxLayout(&menu);
        column->addStretch(1);
        QWidget *icon = newDualHelpIcon();
        column->addWidget(icon);
        menu.resize(c.windowWidth, 400);
        menu.show();
        drainEvents();

        const QPoint inside(icon->width() / 2, icon->height() / 2);
        QHelpEvent rest(QEvent::ToolTip, inside, icon->mapToGlobal(inside));
        QApplication::sendEvent(icon, &rest);
        QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), nas_file_manager::i18n::t().file().dualBackupHelper());
        EXPECT_EQ(tip->width(), c.tipWidth);
        EXPECT_LE(tip->geometry().bottom(), icon->mapToGlobal(QPoint(0, 0)).y());

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(icon, &leave);
        EXPECT_EQ(shownToolTip(), nullptr);
    }
}

// The header's Refresh asks for the first page again, as a pull does, however
// many pages were loaded; the list starts over at its top.
TEST_F(FilePageViews, RefreshAsksForTheFirstPageOnly)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Big"_s);
    for (int i = 0; i < 250; ++i)
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Big/f%1.txt"_s.arg(i, 3, 10, QChar(u'0')), "b");
    FileList *big = open(u"/Big"_s);
    env.run(big->state().loadAllPages());
    ASSERT_EQ(big->state().dataList.size(), 250);
    auto *table = qobject_cast<FileTable *>(big->shown());
    ASSERT_NE(table, nullptr);
    table->view()->scrollToBottom();
    const auto listings = [] { return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/fs/file/Big"_s); };
    const qsizetype before = listings().size();

    RefreshButtonWidget *refresh = headerRefresh();
    ASSERT_NE(refresh, nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !big->state().refreshController->isRefreshing(); }));

    const auto sent = listings().mid(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryValue(u"page"_s), u"0"_s);
    EXPECT_EQ(big->state().dataList.size(), 100);
    EXPECT_EQ(table->view()->verticalScrollBar()->value(), 0);
}

// An upload that ends shows its file in the open folder, without a refresh.
TEST_F(FilePageViews, AnEndedUploadShowsInItsFolder)
{
    FileList *docs = open(u"/Docs"_s);
    QTemporaryDir dir;
    QFile local(dir.filePath(u"new.txt"_s));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("n");
    local.close();
    // Seen by the page as by this watch, made after the page's.
    const auto active = database().taskDao().watchActiveUploads();
    env.run(upload({local.fileName()}, u"/Docs"_s));
    ASSERT_TRUE(processEventsUntil([&] { return active->value() && active->value()->value(u"/Docs"_s) == 1; }));
    QList<qint64> ids;
    for (const JobDetail &job : env.run(database().taskDao().getTaskList({JobAction::upload}, {})))
        ids.append(job.id());

    // What the transfer does: the file reaches the device, then its job ends.
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/new.txt"_s, "n");
    env.run(database().taskDao().completeJobs(ids));
    EXPECT_TRUE(processEventsUntil([&] { return names(*docs).contains(u"new.txt"_s); }));
    env.run(database().taskDao().deleteJob(ids));
}

// Each piece of the breadcrumb goes back to its level.
TEST_F(FilePageViews, BreadcrumbPiecesGoBackToTheirLevel)
{
    struct Step
    {
        int piece;
        QString path;
    };
    const Step steps[] = {{2, u"/Docs/Work"_s}, {1, u"/Docs"_s}, {0, u"/"_s}};
    open(u"/Docs"_s);
    open(u"/Docs/Work"_s);
    open(u"/Docs/Work/2024"_s);
    ASSERT_EQ(page->breadcrumb()->pieces().size(), 4);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.path.toStdString());
        const QPoint piece = breadcrumbLinkPoint(page->breadcrumb()->pieces().at(step.piece));
        ASSERT_GE(piece.x(), 0);
        QTest::mouseClick(page->breadcrumb()->pathText(), Qt::LeftButton, {}, piece);
        EXPECT_EQ(page->currentPath(), step.path);
        EXPECT_EQ(page->folders()->currentPath(), step.path);
        EXPECT_EQ(page->breadcrumb()->pieces().size(), step.piece + 1);
    }
}

// A long folder name is shown whole on more lines, broken between words
// only: never inside an emoji, never cut with "…".
TEST_F(FilePageViews, TheBreadcrumbWrapsALongNameWhole)
{
    const QString emoji = u"\U0001F600"_s;
    const QString longName = u"Holiday pictures "_s.repeated(12) + emoji + u"的最后一张"_s;
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs/"_s + longName);
    open(u"/Docs"_s);
    open(u"/Docs/"_s + longName);
    drainEvents();

    QLabel *path = page->breadcrumb()->pathText();
    QTextDocument shown;
    shown.setHtml(path->text());
    const QString text = shown.toPlainText();
    QString joined = text;
    joined.remove(QChar(0x200B));
    EXPECT_TRUE(joined.endsWith(u"Docs / "_s + longName)) << joined.toStdString();
    EXPECT_FALSE(text.contains(u'…'));
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == QChar(0x200B)) {
            EXPECT_FALSE(text[i - 1].isHighSurrogate() && text[i + 1].isLowSurrogate()) << "split at " << i;
        }
    }
    EXPECT_TRUE(text.contains(emoji));
    // Wrapped inside the row's free width, the row grown to hold every line.
    const QFontMetrics metrics(path->font());
    EXPECT_GE(path->height(), 2 * metrics.lineSpacing());
    EXPECT_GE(page->breadcrumb()->height(), path->geometry().bottom());
    EXPECT_LE(path->geometry().right(), page->breadcrumb()->width());
    EXPECT_GE(breadcrumbLinkPoint(u"/Docs/"_s + longName).x(), 0);
}

// A complete folder scrolled past its end says "No more content available" for
// a moment; when that footer goes, the rows stay where the user sees them, so
// that a right click aimed at a row opens that row's menu.
TEST_F(FilePageViews, RowsStayPutWhenTheEndFooterGoes)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Long"_s);
    for (int i = 0; i < 30; ++i)
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Long/Folder %1"_s.arg(i, 2, 10, QChar(u'0')));
    window.resize(1080, 720);
    page->resize(window.size());
    FileList *folder = open(u"/Long"_s);
    auto *table = qobject_cast<FileTable *>(folder->shown());
    ASSERT_NE(table, nullptr);
    FileItemsView *view = table->view();
    QWidget *rows = view->viewport();
    const QScrollBar *bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the folder is longer than the window";
    const LoadFooter *footer = table->findChild<LoadFooter *>();
    ASSERT_NE(footer, nullptr);

    // The wheel turned on at the end pulls the complete list.
    const QPoint over = rows->rect().center();
    for (int notch = 0; notch < 60 && bar->value() < bar->maximum(); ++notch)
        turnWheel(rows, over, -1);
    turnWheel(rows, over, -2);
    ASSERT_TRUE(processEventsUntil([footer] { return footer->text() == u"No more content available"_s; }));

    // The user aims at the top of the row above the last one shown whole.
    const int lastShown = view->indexAt(QPoint(over.x(), footer->y() - view->viewport()->y() - 1)).row();
    ASSERT_GT(lastShown, 0);
    const QModelIndex aimed = view->fileModel()->index(lastShown - 1, 0);
    const QPoint at(over.x(), view->visualRect(aimed).top() + 4);
    const QString aimedPath = view->fileModel()->item(aimed.row()).absolutePath();

    FileBrowserEnvironment::clock().advance(PullGesture::kLetGoPause + LoadFooter::kHoldTime);
    drainEvents();
    ASSERT_FALSE(footer->isVisible());

    QTest::mouseClick(rows, Qt::RightButton, {}, at);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
    QApplication::sendEvent(rows, &click);
    drainEvents();
    EXPECT_EQ(DialogHost::of(&window)->openCount(u"contextMenu"_s), 1);
    EXPECT_EQ(folder->state().selection.value(), QStringList{aimedPath});
}

// A folder deleted elsewhere while its page shows, its rows or its empty
// view: the header's Refresh shows the page's error with the device's word and
// Retry in their place, as opening a missing folder does.
TEST_F(FilePageViews, RefreshingAFolderDeletedElsewhereShowsTheError)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Empty"_s);
    for (const QString &path : {u"/Docs/Work"_s, u"/Empty"_s}) {
        SCOPED_TRACE(path.toStdString());
        FileList *folder = open(path);
        QWidget *before = folder->shown();
        FileBrowserEnvironment::content().take(u"U1000"_s, path);

        RefreshButtonWidget *refresh = headerRefresh();
        ASSERT_NE(refresh, nullptr);
        QTest::mouseClick(refresh, Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return !fetching(folder->state()); }));
        drainEvents();

        EXPECT_NE(folder->shown(), before);
        const auto *error = folder->findChild<QLabel *>(u"fileError"_s);
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), u"File does not exist"_s);
        const auto *retry = folder->findChild<QWidget *>(u"fileRetry"_s);
        ASSERT_NE(retry, nullptr);
        EXPECT_TRUE(retry->isVisible());
        EXPECT_FALSE(before->isVisible());
        page->folders()->pop();
        drainEvents();
    }
}

// Ctrl+A puts the selection bar in the header; clearing the selection brings
// the folder's toolbar back.
TEST_F(FilePageViews, TheHeaderShowsTheSelectionBarWhileRowsAreSelected)
{
    FileList *docs = open(u"/Docs"_s);
    auto *table = qobject_cast<FileTable *>(docs->shown());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(headerBar(*page), u"fileToolbar"_s);

    QTest::keyClick(table->view(), Qt::Key_A, Qt::ControlModifier);
    drainEvents();
    EXPECT_EQ(docs->state().selection.value().size(), 3);
    EXPECT_EQ(headerBar(*page), u"fileSelectionBar"_s);

    table->selectAllBox()->click();
    drainEvents();
    EXPECT_TRUE(docs->state().selection.value().isEmpty());
    EXPECT_EQ(headerBar(*page), u"fileToolbar"_s);
}

// Delete asks to confirm, and Return confirms: the rows go from the device.
TEST_F(FilePageViews, DeleteThenReturnRemovesTheSelectedRows)
{
    FileList *docs = open(u"/Docs"_s);
    auto *table = qobject_cast<FileTable *>(docs->shown());
    ASSERT_NE(table, nullptr);
    QPromise<void> removal;
    removal.start();
    const EventSubscription heard
        = NasEventBus::on<FileRemoveEvent>([&removal](const FileRemoveEvent &) { removal.finish(); });
    deleteAllByKeys(table);
    DialogHost *host = DialogHost::instance();
    EXPECT_TRUE(processEventsUntil([] {
        const auto &files = FileBrowserEnvironment::files();
        return !files.contains(u"/Docs/a.txt"_s) && !files.contains(u"/Docs/b.txt"_s) && !files.contains(u"/Docs/Work"_s);
    }));
    EXPECT_EQ(host->openCount(u"normalDialog"_s), 0);
    // The operation ends here, not in the next test, whose deletion its late announcement would stand for.
    env.run([](QFuture<void> removed) -> QCoro::Task<> { co_await removed; }(removal.future()));
}

// A main page under another one says nothing of a folder deleted from the one
// on top: the deletion refreshes its folder quietly, and its error shows when
// it shows again, without a toast.
TEST_F(FilePageViews, APageUnderAnotherKeepsQuietWhenItsFolderIsDeleted)
{
    FileList *work = open(u"/Docs/Work"_s);
    auto *top = new FilePage(QString(), [] { return true; }, &window);
    top->resize(window.size());
    page->hide();
    top->show();
    ASSERT_TRUE(processEventsUntil([top] {
        const auto *list = qobject_cast<FileList *>(top->folders()->currentWidget());
        return list && !list->isLoading() && !fetching(list->state());
    }));
    top->folders()->push(u"/Docs"_s);
    auto *docs = qobject_cast<FileList *>(top->folders()->currentWidget());
    ASSERT_TRUE(processEventsUntil([docs] { return !docs->isLoading() && !fetching(docs->state()); }));
    auto *table = qobject_cast<FileTable *>(docs->shown());
    ASSERT_NE(table, nullptr);
    env.takeToasts();

    QPromise<void> removal;
    removal.start();
    const EventSubscription heard
        = NasEventBus::on<FileRemoveEvent>([&removal](const FileRemoveEvent &) { removal.finish(); });
    deleteAllByKeys(table);
    env.run([](QFuture<void> removed) -> QCoro::Task<> { co_await removed; }(removal.future()));
    ASSERT_TRUE(processEventsUntil([work] { return !fetching(work->state()); }));
    drainEvents();

    EXPECT_FALSE(env.takeToasts().contains(u"File does not exist"_s));
    EXPECT_FALSE(work->isVisible());

    top->hide();
    page->show();
    drainEvents();
    const auto *error = work->findChild<QLabel *>(u"fileError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), u"File does not exist"_s);
    EXPECT_EQ(env.takeToasts(), QStringList{});
    delete top;
}

// A folder ticked by a right click stays the selection the page's header acts
// on after another main page's file page showed the same folder and went: the
// ticks, the count and the bar tell one story.
TEST_F(FilePageViews, TheHeaderFollowsThisPagesViewOfAFolderThatAnotherPageShowedToo)
{
    FileList *root = shownList();
    auto *table = qobject_cast<FileTable *>(root->shown());
    ASSERT_NE(table, nullptr);
    const FileListModel *rows = table->view()->fileModel();
    int docs = -1;
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->item(row).fileName() == u"Docs"_s)
            docs = row;
    }
    ASSERT_GE(docs, 0);
    DialogHost *host = DialogHost::of(&window);
    table->view()->rowActions().showContextMenu(rows->index(docs), QPoint(100, 100));
    QPushButton *details = nullptr;
    for (QPushButton *button : host->content(u"contextMenu"_s)->findChildren<QPushButton *>()) {
        if (button->accessibleName() == u"Details"_s)
            details = button;
    }
    ASSERT_NE(details, nullptr);
    details->click();
    // The detail dialog opens on the application window's host.
    DialogHost *application = DialogHost::instance();
    ASSERT_TRUE(processEventsUntil([application] { return application->openCount(u"fileDetail"_s) == 1; }));
    application->dismiss(u"fileDetail"_s);
    ASSERT_EQ(root->state().selection.value(), QStringList{u"/Docs"_s});
    ASSERT_EQ(headerBar(*page), u"fileSelectionBar"_s);

    {
        FilePage other(QString(), [] { return false; });
        auto *otherRoot = qobject_cast<FileList *>(other.folders()->currentWidget());
        ASSERT_TRUE(processEventsUntil([otherRoot] { return !otherRoot->isLoading() && !fetching(otherRoot->state()); }));
    }
    drainEvents();

    EXPECT_EQ(root->state().selection.value(), QStringList{u"/Docs"_s});
    EXPECT_EQ(table->titleLabel()->text(), u"Selected item is 1"_s);
    EXPECT_EQ(headerBar(*page), u"fileSelectionBar"_s);
    // The bar's menu acts on the same selection.
    auto *more = page->header()->findChild<FileMoreButton *>();
    ASSERT_NE(more, nullptr);
    more->openMenu();
    ASSERT_EQ(host->openCount(FileMoreButton::kTag), 1);
    QStringList entries;
    for (QWidget *entry : host->content(FileMoreButton::kTag)->findChildren<QWidget *>()) {
        if (!entry->accessibleName().isEmpty())
            entries.append(entry->accessibleName());
    }
    EXPECT_TRUE(entries.contains(u"Details"_s)) << entries.join(u", "_s).toStdString();
    host->dismiss(FileMoreButton::kTag);
}

// A choice of the sort popup orders the folder shown and every folder opened after it.
TEST_F(FilePageViews, TheSortPopupOrdersTheFoldersAndIsKept)
{
    FileList *docs = open(u"/Docs"_s);
    auto *order = page->breadcrumb()->findChild<FileOrder *>();
    ASSERT_NE(order, nullptr);
    const auto choose = [&](const QString &label) {
        order->click();
        DialogHost *host = DialogHost::of(order);
        ASSERT_TRUE(processEventsUntil([&] { return host->openCount(FileOrder::kTag) == 1; }));
        const QList<QPushButton *> entries = host->content(FileOrder::kTag)->findChildren<QPushButton *>();
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](QPushButton *button) { return button->text() == label; });
        ASSERT_NE(entry, entries.end()) << label.toStdString();
        (*entry)->click();
        ASSERT_TRUE(processEventsUntil([&] { return host->openCount(FileOrder::kTag) == 0; }));
    };

    choose(u"Name"_s);
    choose(u"Asc"_s);
    EXPECT_EQ(names(*docs), (QStringList{u"Work"_s, u"a.txt"_s, u"b.txt"_s}));
    choose(u"Size"_s);
    choose(u"Desc"_s);
    EXPECT_EQ(names(*docs), (QStringList{u"Work"_s, u"a.txt"_s, u"b.txt"_s}));
    choose(u"Asc"_s);
    EXPECT_EQ(names(*docs), (QStringList{u"Work"_s, u"b.txt"_s, u"a.txt"_s}));

    EXPECT_EQ(page->fileSdk().orderItem.value(), OrderItem::size);
    EXPECT_FALSE(page->fileSdk().descending.value());
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Other/long.txt"_s, "12345678");
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Other/short.txt"_s, "1");
    EXPECT_EQ(names(*open(u"/Other"_s)), (QStringList{u"short.txt"_s, u"long.txt"_s}));
}

} // namespace

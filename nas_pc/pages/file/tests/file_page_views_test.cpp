// The file page against the fake device: its folders follow the file and USB
// events, the breadcrumb goes back to a level, the header switches between
// the toolbar and the selection bar, and the sort popup orders every folder.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/file/file_breadcrumb.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_header.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_table.h"
#include "nas_sdk/notification/notification.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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

// The drive unplugged leaves the root listing, and a page inside it goes back to the root.
TEST_F(FilePageViews, AnUnpluggedUsbDriveLeavesTheRootAndItsPage)
{
    FileList *root = shownList();
    ASSERT_TRUE(names(*root).contains(u"FAKEUSB"_s));
    open(u"/sdb1"_s);
    ASSERT_EQ(page->currentPath(), u"/sdb1"_s);

    ASSERT_TRUE(FileBrowserEnvironment::content().unplugUsb(u"sdb"_s));
    NasEventBus::fire(UsbChangedEvent(u"remove_/dev/sdb1"_s));

    EXPECT_EQ(page->currentPath(), u"/"_s);
    root = shownList();
    EXPECT_FALSE(names(*root).contains(u"FAKEUSB"_s));
    EXPECT_TRUE(names(*root).contains(u"Docs"_s));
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
        QWidget *piece = page->breadcrumb()->pieces().at(step.piece);
        QTest::mouseClick(piece, Qt::LeftButton, {}, piece->rect().center());
        EXPECT_EQ(page->currentPath(), step.path);
        EXPECT_EQ(page->folders()->currentPath(), step.path);
        EXPECT_EQ(page->breadcrumb()->pieces().size(), step.piece + 1);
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

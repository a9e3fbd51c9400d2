// A menu, chooser or dialog opened on a row of the file page, or on its
// ticked rows, closes with the rows, the folder or the USB drive it belongs
// to, before they go: the drive pulled out (the device tells over its
// websocket), a row deleted elsewhere.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_more_button.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_table.h"
#include "testing/device/device_content.h"
#include "testing/test_main/flush_deletes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kOwner = u"U1000"_s;
const QString kDriveLabel = u"FAKEUSB"_s;

class FilePopupOwnerTest : public ::testing::Test
{
protected:
    FilePopupOwnerTest()
    {
        env.content().addFolder(kOwner, u"/Docs"_s);
        for (const char *name : {"/Docs/a.txt", "/Docs/b.txt", "/Docs/c.txt"})
            env.content().addFile(kOwner, QString::fromLatin1(name), "text");
        env.content().addFile(fixture::DeviceContent::usbSpace, u"/sdb1/Boarding pass.png"_s, "png");
        env.content().addFile(fixture::DeviceContent::usbSpace, u"/sdb1/Tickets.zip"_s, "zip");
        nas().plugUsb({u"sdb"_s, u"Fake USB Disk"_s, {{u"sdb1"_s, kDriveLabel}}});
        page = new FilePage(QString(), [] { return true; }, &window);
        page->resize(window.size());
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The device's events reach the client over its websocket, as the home page opens it.
        ConnectedSdk::instance().repository().initWebSocketFunction();
        EXPECT_TRUE(processEventsUntil([this] { return nas().portal().deviceEvents().socketCount() == 1; }));
    }

    ~FilePopupOwnerTest() override
    {
        while (host->openCount() > 0)
            host->dismiss();
        delete page;
        flushDeletes();
        // Signing out closes the event socket.
        env.run(ConnectedSdk::instance().repository().logout());
        processEventsUntil([this] { return nas().portal().deviceEvents().socketCount() == 0; });
    }

    static fixture::FakeNas &nas() { return ConnectedSdk::instance().nas(); }

    // The rows of the folder on top when it has listed; null while it lists.
    FileItemsView *listedRows() const
    {
        auto *list = qobject_cast<FileList *>(page->folders()->currentWidget());
        if (!list || list->isLoading())
            return nullptr;
        const auto &pages = list->state().pages;
        if (std::any_of(pages.begin(), pages.end(), [](const auto &listed) { return listed->loading; }))
            return nullptr;
        auto *table = qobject_cast<FileTable *>(list->shown());
        return table ? table->view() : nullptr;
    }

    FileItemsView *shownRows()
    {
        processEventsUntil([this] { return listedRows() != nullptr; });
        return listedRows();
    }

    static QModelIndex rowNamed(const FileItemsView *rows, const QString &name)
    {
        const FileListModel *model = rows->fileModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row).fileName() == name)
                return model->index(row);
        }
        return {};
    }

    // A click on a row (on its check box: `onCheckBox`) through the window, as the desktop delivers it.
    bool clickRow(const QString &name, Qt::MouseButton button, bool onCheckBox = false)
    {
        FileItemsView *rows = shownRows();
        const QModelIndex row = rows ? rowNamed(rows, name) : QModelIndex();
        if (!row.isValid())
            return false;
        const QRect area = onCheckBox ? rows->checkRectOf(row.row()) : rows->visualRect(row);
        QWindow *handle = window.windowHandle();
        QTest::mouseClick(handle, button, {}, handle->mapFromGlobal(rows->viewport()->mapToGlobal(area.center())));
        drainEvents();
        return true;
    }

    bool tickRow(const QString &name) { return clickRow(name, Qt::LeftButton, true); }

    // Clicks the "More" button of the selection bar through the window.
    bool openMoreMenu()
    {
        auto *more = page->header()->findChild<FileMoreButton *>();
        if (!more || !more->isVisible())
            return false;
        QWindow *handle = window.windowHandle();
        QTest::mouseClick(handle, Qt::LeftButton, {}, handle->mapFromGlobal(more->mapToGlobal(more->rect().center())));
        drainEvents();
        return true;
    }

    // Clicks the entry named `text` of the open menu tagged `menuTag`.
    bool chooseFromMenu(const QString &text, const QString &menuTag = u"contextMenu"_s)
    {
        QWidget *menu = host->content(menuTag);
        const QList<QAbstractButton *> entries =
            menu ? menu->findChildren<QAbstractButton *>() : QList<QAbstractButton *>();
        for (QAbstractButton *entry : entries) {
            if (entry->isVisible() && entry->accessibleName() == text) {
                QTest::mouseClick(entry, Qt::LeftButton);
                drainEvents();
                return true;
            }
        }
        return false;
    }

    void openFolder(const QString &name)
    {
        ASSERT_TRUE(clickRow(name, Qt::LeftButton)) << name.toStdString();
        ASSERT_NE(shownRows(), nullptr);
    }

    FileBrowserEnvironment env;
    // The application window's host, where the file page's dialogs open.
    DialogHost *host = DialogHost::instance();
    QWidget &window = *host->window();
    FilePage *page = nullptr;
};

// Each popup opened in the drive's folder or on the drive's row, then the
// drive pulled out: the popup closes, the page is back at the root without
// the drive, and the keys go to no widget that went with the drive.
TEST_F(FilePopupOwnerTest, PullingTheDriveOutClosesThePopupsAboutIt)
{
    struct PopupCase
    {
        const char *name;
        QString folder; // opened from the root first; empty: the root
        QString row;
        Qt::MouseButton button;
        QString entry; // chosen from the row's menu; empty: none
    };
    const PopupCase cases[] = {
        {"the row menu in the drive", kDriveLabel, u"Boarding pass.png"_s, Qt::RightButton, {}},
        {"the details in the drive", kDriveLabel, u"Boarding pass.png"_s, Qt::RightButton, u"Details"_s},
        {"the folder chooser in the drive", kDriveLabel, u"Boarding pass.png"_s, Qt::RightButton, u"Copy"_s},
        {"the confirmation in the drive", kDriveLabel, u"Tickets.zip"_s, Qt::LeftButton, {}},
        {"the menu of the drive's row", {}, kDriveLabel, Qt::RightButton, {}},
        {"the details of the drive's row", {}, kDriveLabel, Qt::RightButton, u"Details"_s},
    };
    for (const PopupCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.folder.isEmpty())
            openFolder(c.folder);
        ASSERT_TRUE(clickRow(c.row, c.button));
        if (!c.entry.isEmpty()) {
            ASSERT_TRUE(chooseFromMenu(c.entry));
        }
        ASSERT_EQ(host->openCount(), 1);

        const std::optional<fixture::UsbDrive> drive = nas().unplugUsb(u"sdb"_s);
        ASSERT_TRUE(drive);
        EXPECT_TRUE(processEventsUntil([this] {
            const FileItemsView *rows = listedRows();
            return page->currentPath() == u"/"_s && rows && !rowNamed(rows, kDriveLabel).isValid();
        }));
        flushDeletes();
        EXPECT_EQ(host->openCount(), 0);
        const QWidget *focused = QApplication::focusWidget();
        EXPECT_TRUE(!focused || focused->isVisible()) << (focused ? focused->metaObject()->className() : "");

        while (host->openCount() > 0)
            host->dismiss();
        nas().plugUsb(*drive);
        EXPECT_TRUE(processEventsUntil([this] {
            const FileItemsView *rows = listedRows();
            return rows && rowNamed(rows, kDriveLabel).isValid();
        }));
    }
}

// A popup about rows, open while one of them is deleted elsewhere, closes:
// a row's menu, the selection bar's "More" menu of the ticked rows and what
// it opens. While another row goes, the menu stays and still acts on its own
// rows, and the selection keeps no row that went.
TEST_F(FilePopupOwnerTest, APopupClosesWithItsRowsDeletedElsewhere)
{
    struct DeletionCase
    {
        const char *name;
        QStringList ticked; // empty: the row menu of a.txt, opened by a right click
        QString entry;      // chosen from the "More" menu; empty: none
        QString deleted;
        bool menuStays;
    };
    const DeletionCase cases[] = {
        {"its row deleted", {}, {}, u"a.txt"_s, false},
        {"another row deleted", {}, {}, u"b.txt"_s, true},
        {"the More menu, a ticked row deleted", {u"a.txt"_s, u"b.txt"_s}, {}, u"b.txt"_s, false},
        {"the More menu, a row not ticked deleted", {u"a.txt"_s}, {}, u"b.txt"_s, true},
        {"the confirmation from the More menu", {u"a.txt"_s, u"b.txt"_s}, u"Delete"_s, u"a.txt"_s, false},
        {"the folder chooser from the More menu", {u"a.txt"_s}, u"Copy"_s, u"a.txt"_s, false},
        {"the details from the More menu", {u"a.txt"_s}, u"Details"_s, u"a.txt"_s, false},
    };
    openFolder(u"Docs"_s);
    for (const DeletionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = u"/Docs/"_s + c.deleted;
        for (const QString &file : {u"/Docs/a.txt"_s, u"/Docs/b.txt"_s})
            env.content().addFile(kOwner, file, "text");
        FileState &folder = qobject_cast<FileList *>(page->folders()->currentWidget())->state();
        env.run(folder.reloadAll());
        folder.unselectAll();
        const QString menuTag = c.ticked.isEmpty() ? u"contextMenu"_s : FileMoreButton::kTag;
        if (c.ticked.isEmpty()) {
            ASSERT_TRUE(clickRow(u"a.txt"_s, Qt::RightButton));
        } else {
            for (const QString &name : c.ticked)
                ASSERT_TRUE(tickRow(name));
            ASSERT_EQ(folder.selection.value().size(), c.ticked.size());
            ASSERT_TRUE(openMoreMenu());
        }
        ASSERT_EQ(host->openCount(menuTag), 1);
        if (!c.entry.isEmpty()) {
            ASSERT_TRUE(chooseFromMenu(c.entry, menuTag));
            ASSERT_EQ(host->openCount(menuTag), 0);
        }
        ASSERT_EQ(host->openCount(), 1);

        env.content().take(kOwner, path);
        NasEventBus::fire(FileRemoveEvent({path}));
        EXPECT_TRUE(processEventsUntil([&] {
            const FileItemsView *rows = listedRows();
            return rows && !rowNamed(rows, c.deleted).isValid();
        }));
        drainEvents();
        EXPECT_FALSE(folder.selection.value().contains(path));
        EXPECT_EQ(host->openCount(), c.menuStays ? 1 : 0);
        if (c.menuStays) {
            ASSERT_TRUE(chooseFromMenu(u"Details"_s, menuTag));
            EXPECT_EQ(host->openCount(u"fileDetail"_s), 1);
        }
        while (host->openCount() > 0)
            host->dismiss();
        drainEvents();
    }
}

} // namespace

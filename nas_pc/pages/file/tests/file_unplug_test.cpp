// A USB drive unplugged while the window stacks main pages, viewers, players
// and dialogs: what showed the drive closes, one step, and no main page goes.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_pages.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_state.h"
#include "testing/device/device_content.h"
#include "testing/test_main/flush_deletes.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Main pages hold a file page; the pushed ones stand in for the viewer, the
// players and a page of the cloud drive.
RouteTable unplugRoutes()
{
    const auto filePage = [](const RouteSettings &settings) -> QWidget * {
        return new FilePage(settings.parameters.value(u"path"_s));
    };
    const auto pushed = [](const char *name) {
        return RouteEntry{QString::fromLatin1(name),
                          [name](const RouteSettings &) { return newPlaceholderPage(QString::fromLatin1(name), true); },
                          {}, {}, {}, RouteTransition::none};
    };
    RouteTable table;
    table.add(std::vector<RouteEntry>{
        RouteEntry{u"/home"_s, filePage, {}, {}, {pushed("/preview"), pushed("/musicPlayer"), pushed("/cloud"), pushed("/setting")},
                   RouteTransition::none},
        RouteEntry{u"/file"_s, filePage, {}, {}, {}, RouteTransition::none},
    });
    return table;
}

class FileUnplugTest : public ::testing::Test
{
protected:
    FileUnplugTest()
    {
        window.resize(1280, 800);
        host = new DialogHost(&window);
        navigator = new Navigator(table, Locator::instance(), &window);
        navigator->resize(window.size());
        navigator->makeRoot();
        window.show();
    }

    ~FileUnplugTest() override
    {
        delete navigator;
        flushDeletes();
    }

    // Every folder view of the stack has its listing.
    static bool listed()
    {
        const QList<FileList *> lists = Navigator::root()->findChildren<FileList *>();
        return std::none_of(lists.begin(), lists.end(), [](FileList *list) {
            const auto &pages = list->state().pages;
            return list->isLoading()
                   || std::any_of(pages.begin(), pages.end(), [](const auto &page) { return page->loading; });
        });
    }

    FileBrowserEnvironment env;
    QWidget window;
    RouteTable table = unplugRoutes();
    DialogHost *host = nullptr;
    Navigator *navigator = nullptr;
};

TEST_F(FileUnplugTest, TheRemovalClosesWhatShowsTheDriveButNoMainPage)
{
    struct UnplugCase
    {
        const char *name;
        QStringList pushed; // over /home, in order
        bool dialogOpen;
        QStringList left;
    };
    const UnplugCase cases[] = {
        {"another main page on top", {u"/home/cloud"_s, u"/file?path=/sdb1"_s}, false,
         {u"/home"_s, u"/home/cloud"_s, u"/file"_s}},
        {"a viewer over the page", {u"/home/preview"_s}, false, {u"/home"_s}},
        {"a viewer over the second main page", {u"/file"_s, u"/home/preview"_s}, false, {u"/home"_s, u"/file"_s}},
        {"a viewer over the music player", {u"/home/musicPlayer"_s, u"/home/preview"_s}, false, {u"/home"_s}},
        {"a dialog over the second main page", {u"/file?path=/sdb1"_s}, true, {u"/home"_s, u"/file"_s}},
        {"a dialog over a viewer", {u"/home/preview"_s}, true, {u"/home"_s, u"/home/preview"_s}},
        {"a page that shows no file", {u"/home/setting"_s}, false, {u"/home"_s, u"/home/setting"_s}},
    };
    for (const UnplugCase &c : cases) {
        SCOPED_TRACE(c.name);
        FileBrowserEnvironment::content().plugUsb({u"sdb"_s, u"Fake USB Disk"_s, {{u"sdb1"_s, u"FAKEUSB"_s}}});
        navigator->clearAndPush(u"/home"_s);
        for (const QString &route : c.pushed)
            navigator->push(route);
        flushDeletes();
        ASSERT_TRUE(processEventsUntil(listed));
        if (c.dialogOpen)
            host->show(new QLabel(u"over the page"_s), {.tag = u"probe"_s});

        ASSERT_TRUE(FileBrowserEnvironment::content().unplugUsb(u"sdb"_s));
        NasEventBus::fire(UsbChangedEvent(u"remove_/dev/sdb1"_s));
        drainEvents();

        EXPECT_EQ(navigator->names(), c.left);
        EXPECT_EQ(host->openCount(), 0);
        // Every file page left the drive, shown or not.
        for (const FilePage *page : navigator->findChildren<FilePage *>())
            EXPECT_EQ(page->folders()->paths(), QStringList{u"/"_s});
        host->dismiss(u"probe"_s);
    }
}

} // namespace

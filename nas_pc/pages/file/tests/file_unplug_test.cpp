// A USB drive unplugged while the window stacks main pages, viewers, players
// and dialogs: only what showed the drive closes, and no main page goes; what
// shows a second drive, still plugged, stays.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_pages.h"
#include "nas_core/widget/shown_device_files.h"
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

// A viewer, a player or a dialog over the device file its route names
// ("?file=/sdb1/a.jpg&usb=1"), or over none.
class ShownFileProbe : public QLabel, public ShownDeviceFiles
{
public:
    explicit ShownFileProbe(ShownDeviceFile file) : QLabel(file.path), m_file(std::move(file)) {}

    QList<ShownDeviceFile> shownDeviceFiles() const override
    {
        return m_file.path.isEmpty() ? QList<ShownDeviceFile>{} : QList<ShownDeviceFile>{m_file};
    }

private:
    ShownDeviceFile m_file;
};

// Main pages hold a file page; the pushed ones stand in for the viewer, the
// players and pages that show no file, the cloud drive's and the settings.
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
    const auto viewer = [](const char *name) {
        return RouteEntry{QString::fromLatin1(name),
                          [](const RouteSettings &settings) -> QWidget * {
                              return new ShownFileProbe(
                                  {settings.parameters.value(u"file"_s), settings.parameters.value(u"usb"_s) == u"1"_s});
                          },
                          {}, {}, {}, RouteTransition::none};
    };
    RouteTable table;
    table.add(std::vector<RouteEntry>{
        RouteEntry{u"/home"_s, filePage, {}, {}, {viewer("/preview"), viewer("/musicPlayer"), pushed("/cloud"), pushed("/setting")},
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

// Only what shows the drive that left goes: its viewers and players over the
// highest main page, the dialogs about its files, and the file pages inside
// it, which go back to the root. Main pages, viewers of internal files,
// dialogs about nothing on the drive and file pages in internal folders stay,
// and so does all that shows a second drive still plugged.
TEST_F(FileUnplugTest, TheRemovalClosesWhatShowsTheDriveButNoMainPage)
{
    const QString onTheDrive = u"?file=/sdb1/beach.jpg&usb=1"_s;
    const QString internal = u"?file=/Docs/plan.jpg"_s;
    const QString onTheOtherDrive = u"?file=/sdc1/lake.jpg&usb=1"_s;
    const QStringList otherDrive{u"/"_s, u"/sdc1"_s};
    const QStringList root{u"/"_s};
    const QStringList docs{u"/"_s, u"/Docs"_s};
    struct UnplugCase
    {
        const char *name;
        QString home; // /home, with the folder it shows
        QStringList pushed; // over it, in order
        std::optional<ShownDeviceFile> dialog; // a dialog over them, about this file (an empty path: about none)
        QStringList left;
        QList<QStringList> folders; // each file page's folders afterwards, in stack order
        bool dialogLeft;
        bool otherDrivePlugged = false; // a second drive stays plugged throughout
    };
    const UnplugCase cases[] = {
        {"another main page in the drive on top", u"/home"_s, {u"/home/cloud"_s, u"/file?path=/sdb1"_s}, {},
         {u"/home"_s, u"/home/cloud"_s, u"/file"_s}, {root, root}, false},
        {"a viewer of a file of the drive", u"/home"_s, {u"/home/preview"_s + onTheDrive}, {}, {u"/home"_s}, {root}, false},
        {"a viewer of an internal file", u"/home"_s, {u"/home/preview"_s + internal}, {},
         {u"/home"_s, u"/home/preview"_s}, {root}, false},
        {"a viewer of the drive over the second main page", u"/home"_s, {u"/file"_s, u"/home/preview"_s + onTheDrive}, {},
         {u"/home"_s, u"/file"_s}, {root, root}, false},
        {"a viewer over the music player, both of the drive", u"/home"_s,
         {u"/home/musicPlayer"_s + onTheDrive, u"/home/preview"_s + onTheDrive}, {}, {u"/home"_s}, {root}, false},
        {"a dialog about no file over a main page in the drive", u"/home"_s, {u"/file?path=/sdb1"_s},
         ShownDeviceFile{}, {u"/home"_s, u"/file"_s}, {root, root}, true},
        {"a dialog about an internal file", u"/home"_s, {}, ShownDeviceFile{u"/Docs/plan.jpg"_s, false}, {u"/home"_s},
         {root}, true},
        {"a dialog about a file of the drive over an internal viewer", u"/home"_s, {u"/home/preview"_s + internal},
         ShownDeviceFile{u"/sdb1/beach.jpg"_s, true}, {u"/home"_s, u"/home/preview"_s}, {root}, false},
        {"a page that shows no file", u"/home"_s, {u"/home/setting"_s}, {}, {u"/home"_s, u"/home/setting"_s}, {root},
         false},
        {"file pages in an internal folder", u"/home?path=/Docs"_s, {u"/file?path=/Docs"_s}, {},
         {u"/home"_s, u"/file"_s}, {docs, docs}, false},
        {"a viewer of the drive still plugged", u"/home"_s, {u"/home/preview"_s + onTheOtherDrive}, {},
         {u"/home"_s, u"/home/preview"_s}, {root}, false, true},
        {"a dialog about a file of the drive still plugged", u"/home"_s, {},
         ShownDeviceFile{u"/sdc1/lake.jpg"_s, true}, {u"/home"_s}, {root}, true, true},
        {"a viewer of the drive that left over a main page in the one still plugged", u"/home"_s,
         {u"/file?path=/sdc1"_s, u"/home/preview"_s + onTheDrive}, {}, {u"/home"_s, u"/file"_s}, {root, otherDrive},
         false, true},
    };
    const auto rootListings = [] {
        const fixture::RequestLog &log = FileBrowserEnvironment::device().server().log();
        return log.withPath(u"/hollvue/fs/file/"_s).size() + log.withPath(u"/hollvue/fs/file"_s).size();
    };
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs"_s);
    for (const UnplugCase &c : cases) {
        SCOPED_TRACE(c.name);
        FileBrowserEnvironment::content().plugUsb({u"sdb"_s, u"Fake USB Disk"_s, {{u"sdb1"_s, u"FAKEUSB"_s}}});
        if (c.otherDrivePlugged)
            FileBrowserEnvironment::content().plugUsb({u"sdc"_s, u"Second USB Disk"_s, {{u"sdc1"_s, u"SECOND"_s}}});
        navigator->clearAndPush(c.home);
        for (const QString &route : c.pushed)
            navigator->push(route);
        flushDeletes();
        ASSERT_TRUE(processEventsUntil(listed));
        if (c.dialog)
            host->show(new ShownFileProbe(*c.dialog), {.tag = u"probe"_s});

        ASSERT_TRUE(FileBrowserEnvironment::content().unplugUsb(u"sdb"_s));
        const qsizetype before = rootListings();
        const qsizetype pages = navigator->findChildren<FilePage *>().size();
        NasEventBus::fire(UsbChangedEvent(u"remove_/dev/sdb1"_s));
        // Each file page lists its root again once it has left the drive.
        ASSERT_TRUE(processEventsUntil([&] { return rootListings() >= before + pages && listed(); }));
        drainEvents();

        EXPECT_EQ(navigator->names(), c.left);
        EXPECT_EQ(host->openCount(u"probe"_s), c.dialogLeft ? 1 : 0);
        QList<QStringList> folders;
        for (const FilePage *page : navigator->findChildren<FilePage *>())
            folders.append(page->folders()->paths());
        EXPECT_EQ(folders, c.folders);
        host->dismiss(u"probe"_s);
        if (c.otherDrivePlugged)
            FileBrowserEnvironment::content().unplugUsb(u"sdc"_s);
    }
}

} // namespace

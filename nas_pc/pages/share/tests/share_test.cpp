// The shares page against the fake device: where entering a share leads,
// sharing and unsharing with the other users, another user's share listed
// page by page, reloads without duplicates, the file events, an empty share
// list still pulled and refreshed with F5, and each main page's own place.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/my_button.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/share/dialog_add_share_widget.h"
#include "nas_pc/pages/share/share_breadcrumb.h"
#include "nas_pc/pages/share/share_cell_actions.h"
#include "nas_pc/pages/share/share_grid.h"
#include "nas_pc/pages/share/share_page.h"
#include "nas_pc/pages/share/share_sdk.h"
#include "nas_pc/pages/share/share_view_model.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fake device's signed-in user; folders added under this name count as the user's own.
const QString kMe = u"U1000"_s;
const QString kBob = u"U1001"_s;

// Makes a share as the device would describe it. The name is the last part of the path, so
// "/Photos/Trip" is called Trip, and the nick name is Bob whoever the owner is.
SdkShareListItem shareOf(const QString &owner, const QString &path)
{
    return SdkShareListItem(Json{{"name", path.section(u'/', -1).toStdString()},
                                 {"uname", owner.toStdString()},
                                 {"nick_name", "Bob"},
                                 {"file_path", path.toStdString()},
                                 {"absolute_path", path.toStdString()}});
}

// Keeps the order of the list, so comparing the result checks the sorting along with the names.
QStringList namesOf(const ObservableList<SdkFileItem> &list)
{
    QStringList names;
    for (const SdkFileItem &item : list.items())
        names.append(item.fileName());
    return names;
}

struct EntryCase
{
    const char *name;
    QString sharePath;
    QString filePath;   // kept for the breadcrumb
    QString subfolder;  // a folder inside the share
};

// Runs the walk below once for each row of the table.
class ShareEntryPaths : public ::testing::TestWithParam<EntryCase>
{
};

// Walks into a share, into a folder and back by the crumbs, comparing the path at each stop.
// Nothing is listed here, because these methods change the place without a request.
TEST_P(ShareEntryPaths, TheBreadcrumbListsWhatEnteringListed)
{
    const EntryCase &c = GetParam();
    ShareSdk sdk;
    sdk.enterShare(shareOf(kBob, c.sharePath));
    EXPECT_EQ(sdk.currentPath.value(), c.sharePath);
    EXPECT_EQ(sdk.filePath, c.filePath);
    EXPECT_EQ(sdk.uname, kBob);
    EXPECT_FALSE(sdk.isShareList.value());

    sdk.enterFolder(SdkFileItem(Json{{"file_name", c.subfolder.toStdString()},
                                     {"absolute_path", (c.sharePath + u'/' + c.subfolder).toStdString()},
                                     {"uname", kBob.toStdString()}}));
    EXPECT_EQ(sdk.currentPath.value(), c.sharePath + u'/' + c.subfolder);
    // The last crumb is the folder already open, so the path rebuilt from names has to equal the
    // absolute path that entering it set. For Trip and Day 1 under "/Photos/" both are
    // "/Photos/Trip/Day 1".
    sdk.goToCrumb(1);
    EXPECT_EQ(sdk.currentPath.value(), c.sharePath + u'/' + c.subfolder);
    // Index 0 keeps one name, which also shortens the breadcrumb to the share itself.
    sdk.goToCrumb(0);
    EXPECT_EQ(sdk.currentPath.value(), c.sharePath);
    EXPECT_EQ(sdk.pathList.value(), QStringList{c.sharePath.section(u'/', -1)});

    // An emptied filePath matters for the next share: entering a top-level one does not write it,
    // and an old parent folder would end up in its crumbs.
    sdk.backToShareList();
    EXPECT_EQ(sdk.currentPath.value(), u"/"_s);
    EXPECT_TRUE(sdk.uname.isEmpty() && sdk.filePath.isEmpty() && sdk.pathList.value().isEmpty());
    EXPECT_TRUE(sdk.isShareList.value());
}

// The top-level share keeps no parent, because "/" plus its name is already its path. In
// "/a/b/Trip" the name starts at position 5, which leaves "/a/b/". The lambda turns the first
// field into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, ShareEntryPaths,
    ::testing::Values(EntryCase{"TopLevel", u"/Travel"_s, QString(), u"Museum"_s},
                      EntryCase{"OneLevelDown", u"/Photos/Trip"_s, u"/Photos/"_s, u"Day 1"_s},
                      EntryCase{"Deeper", u"/a/b/Trip"_s, u"/a/b/"_s, u"x"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Bob shares "/Travel", with a picture and a folder in it.
void shareBobsTravel()
{
    fixture::DeviceContent &content = FileBrowserEnvironment::content();
    content.addFolder(kBob, u"/Travel"_s);
    content.addFile(kBob, u"/Travel/beach.jpg"_s, "jpg");
    content.addFolder(kBob, u"/Travel/Museum"_s);
    content.shares.append({kBob, u"/Travel"_s});
    // The user record is where Bob's nick name is set up on the device; the folders and the share
    // carry his user name alone.
    fixture::DeviceUser bob{u"13800000001"_s, kBob, {}, false, u"Bob"_s};
    FileBrowserEnvironment::device().state().addUser(bob);
}

// Gives each test a device with Bob's share and both controllers, without a page around them. The
// environment is a member, so it exists before the constructor's body fills the device and is
// destroyed after the destructor's body has removed the controllers.
class Shares : public ::testing::Test
{
protected:
    Shares()
    {
        shareBobsTravel();
        sdk = Locator::instance().put(std::make_unique<ShareSdk>());
        shares = Locator::instance().put(std::make_unique<ShareViewModel>());
    }
    ~Shares() override
    {
        Locator::instance().remove<ShareViewModel>();
        Locator::instance().remove<ShareSdk>();
    }

    FileBrowserEnvironment env;
    ShareSdk *sdk = nullptr;
    ShareViewModel *shares = nullptr;
};

// Follows one folder through sharing and unsharing, and checks the callback, the events, the
// device's own record and the reloaded list.
TEST_F(Shares, AFolderSharedWithTheOtherUsersAndUnsharedAgain)
{
    env.run(shares->loadData(0));
    ASSERT_EQ(shares->data.size(), 1);
    EXPECT_EQ(shares->data.at(0).nick_name(), u"Bob"_s);

    // The dialog lists the own folders only and shares the ticked one.
    int succeeded = 0;
    int announced = 0;
    const EventSubscription heard = NasEventBus::on<AddToShareSuccessEvent>([&](const auto &) { ++announced; });
    auto *dialog = new DialogAddShareWidget(*sdk, [&] { ++succeeded; });
    DialogHost::instance()->show(dialog, {.tag = DialogAddShareWidget::kTag});
    // The dialog lists through the same controller that the test holds, so the test can wait for
    // its three folders there.
    processEventsUntil([&] { return sdk->fileList.size() == 3; });
    EXPECT_EQ(namesOf(sdk->fileList), QStringList({u"Documents"_s, u"Movies"_s, u"Photos"_s}));
    // Row 2 is Photos in the order checked just above.
    dialog->toggle(2);
    EXPECT_EQ(dialog->selectPath(), u"/Photos"_s);
    env.run(dialog->submit());
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(FileBrowserEnvironment::content().shares.contains(std::pair{kMe, u"/Photos"_s}));
    // A successful submit closes the dialog by itself, which takes a few turns of the event loop.
    processEventsUntil([] { return DialogHost::instance()->openCount(DialogAddShareWidget::kTag) == 0; });

    env.run(shares->loadData(0));
    ASSERT_EQ(shares->data.size(), 2);
    // Copied out of the list, because unsharing removes the row while the item is still needed.
    // Bob's share is at 0, so the new one is at 1.
    const SdkShareListItem mine = shares->data.at(1);
    EXPECT_TRUE(sdk->isMine(mine.uname()));
    int unshared = 0;
    const EventSubscription gone = NasEventBus::on<FileRemoveShare>([&](const auto &) { ++unshared; });
    env.run(ShareCellActions::unshare(sdk, shares, mine));
    EXPECT_EQ(unshared, 1);
    EXPECT_EQ(shares->data.size(), 1);
    EXPECT_FALSE(FileBrowserEnvironment::content().shares.contains(std::pair{kMe, u"/Photos"_s}));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Successfully cancel sharing"_s});
}

// Ticking a row and ticking it again leaves no choice. The OK must then show the message and send
// no request to the device.
TEST_F(Shares, TheOKWithoutAChoiceAsksForAFolder)
{
    auto *dialog = new DialogAddShareWidget(*sdk, [] {});
    DialogHost::instance()->show(dialog, {.tag = DialogAddShareWidget::kTag});
    processEventsUntil([&] { return !sdk->fileList.isEmpty(); });
    dialog->toggle(0);
    dialog->toggle(0);
    env.run(dialog->submit());
    EXPECT_EQ(env.takeToasts(), QStringList{u"Please select at least one folder"_s});
    EXPECT_TRUE(env.bodiesOf("share/addToShare").isEmpty());
    DialogHost::instance()->dismiss(DialogAddShareWidget::kTag);
}

// The details of a share show "Searching" in its row while they are fetched,
// then write the device's answer into the row; the share keeps its kind. A
// picture in a share opens the viewer as a shared entry (to look at and
// download).
TEST_F(Shares, DetailsWriteWhatTheyFetchIntoTheShareAndAPictureOpensAsShared)
{
    env.run(shares->loadData(0));
    ASSERT_EQ(shares->data.size(), 1);
    // A copy, so that the row can be compared with its first state after it has been rewritten.
    const SdkShareListItem listed = shares->data.at(0);
    ShareCellActions::showShareDetails(sdk, shares, listed);
    auto *detail = qobject_cast<FileDetailWidget *>(DialogHost::instance()->content(FileDetailWidget::kTag));
    ASSERT_NE(detail, nullptr);
    // No events have been processed since the call, so the placeholder has to be in the row before
    // the request is answered.
    EXPECT_EQ(shares->data.at(0).getString("modify_time"), u"Searching"_s);
    EXPECT_EQ(shares->data.at(0).getInt("file_size"), 0);
    ASSERT_TRUE(processEventsUntil([detail] { return detail->modifyTime() != u"Searching"_s; }));
    const SdkShareListItem &fetched = shares->data.at(0);
    EXPECT_EQ(fetched.getString("modify_time"), detail->modifyTime());
    EXPECT_EQ(fetched.getString("create_time"), detail->createTime());
    EXPECT_NE(fetched.getString("modify_time"), u"Searching"_s);
    // The answer fills in times and size but must not replace what makes the row a share.
    EXPECT_EQ(fetched.name(), listed.name());
    EXPECT_EQ(fetched.isFile(), listed.isFile());
    DialogHost::instance()->dismiss(FileDetailWidget::kTag);

    sdk->enterShare(listed);
    env.run(sdk->getFileList());
    // Found by name, since the folder Museum comes before the picture in the listing.
    const auto picture = std::find_if(sdk->fileList.items().begin(), sdk->fileList.items().end(),
                                      [](const SdkFileItem &entry) { return entry.fileName() == u"beach.jpg"_s; });
    ASSERT_NE(picture, sdk->fileList.items().end());
    std::optional<PreviewFrom> openedAs;
    // The stand-alone previewer records how the picture was opened instead of showing it, and the
    // one in place before is put back for the tests that follow.
    const FilePreviewer before = setFilePreviewer([&](QList<SdkFileItem>, int, PreviewFrom from) { openedAs = from; });
    QWidget grid;
    ShareCellActions(*sdk, *shares, &grid).tapEntry(*picture);
    setFilePreviewer(before);
    EXPECT_EQ(openedAs, PreviewFrom::shared);
}

// When the details cannot be had, the row is given back as it was listed.
TEST_F(Shares, DetailsThatFailGiveTheShareBackAsItWasListed)
{
    env.run(shares->loadData(0));
    ASSERT_EQ(shares->data.size(), 1);
    const SdkShareListItem listed = shares->data.at(0);
    // The details can fail in four ways: a refusal in a well-formed answer, an HTTP error, a body
    // that cannot be parsed and a connection that breaks off.
    const struct
    {
        const char *name;
        fixture::Fault fault;
    } cases[] = {
        {"failed answer", fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_FILE_NOT_EXIST"_s))},
        {"server error", fixture::Fault::answer(fixture::HttpResponse::text(500, "Internal Server Error"))},
        {"malformed answer", fixture::Fault::malformedBody()},
        {"dropped connection", fixture::Fault::dropAfterHeaders()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault stays in force for repeated requests until it is cleared at the end of the
        // round, so a second try could not succeed unnoticed.
        FileBrowserEnvironment::device().server().faults().inject(u"/hollvue/fs/finfo/*"_s, c.fault.always());
        ShareCellActions::showShareDetails(sdk, shares, listed);
        auto *detail = qobject_cast<FileDetailWidget *>(DialogHost::instance()->content(FileDetailWidget::kTag));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(shares->data.at(0).getString("modify_time"), u"Searching"_s);
        ASSERT_TRUE(processEventsUntil([detail] { return detail->modifyTime() != u"Searching"_s; }));
        // Compares the whole JSON, so a placeholder left behind in a single field would show.
        EXPECT_EQ(shares->data.at(0).toJson(), listed.toJson());
        DialogHost::instance()->dismiss(FileDetailWidget::kTag);
        // Lets work left over from this round finish while its fault is still set, so that it
        // cannot reach into the next round.
        drainEvents();
        FileBrowserEnvironment::device().server().faults().clear();
    }
}

// Museum and beach.jpg exist in Bob's space alone. Finding them proves that the request named the
// share's owner and not the signed-in user.
TEST_F(Shares, AnotherUsersShareListsTheFolderOfItsOwner)
{
    env.run(shares->loadData(0));
    sdk->enterShare(shares->data.at(0));
    env.run(sdk->getFileList());
    EXPECT_EQ(namesOf(sdk->fileList), QStringList({u"Museum"_s, u"beach.jpg"_s}));
    EXPECT_FALSE(sdk->isMine(sdk->fileList.at(0).uname()));
}

TEST_F(Shares, AShareFolderLoadsItsFurtherPagesOnScroll)
{
    // With the picture and the folder Museum this makes 152 entries. The first page brings 100 and
    // is full, so more may follow; the second brings 52, which ends the listing.
    for (int i = 0; i < 150; ++i)
        FileBrowserEnvironment::content().addFile(kBob, u"/Travel/p%1.txt"_s.arg(i, 3, 10, QChar(u'0')), "x");
    sdk->enterShare(shareOf(kBob, u"/Travel"_s));
    env.run(sdk->getFileList());
    EXPECT_EQ(sdk->fileList.size(), 100);
    EXPECT_TRUE(sdk->hasMoreFiles());
    env.run(sdk->loadMoreFiles());
    EXPECT_EQ(sdk->fileList.size(), 152);
    EXPECT_FALSE(sdk->hasMoreFiles());
}

TEST_F(Shares, AReloadFromALaterPageReplacesTheRows)
{
    // Together with Bob's folder there are 45 shares, so the first page holds 30 and the second
    // 15.
    for (int i = 0; i < 44; ++i) {
        const QString path = u"/Share %1"_s.arg(i, 2, 10, QChar(u'0'));
        FileBrowserEnvironment::content().addFolder(kMe, path);
        FileBrowserEnvironment::content().shares.append({kMe, path});
    }
    env.run(shares->loadData(0));
    EXPECT_EQ(shares->data.size(), 30);
    env.run(shares->loadMore());
    EXPECT_EQ(shares->data.size(), 45);
    EXPECT_EQ(shares->page, 1);
    // Reloading from page 1 has to give the same 45 rows. Appending to the old rows would give
    // more, and fetching that page alone would give 15.
    env.run(shares->loadData(shares->page));
    EXPECT_EQ(shares->data.size(), 45);
    // Owner and path together identify a share, so 45 different keys mean that no row appears
    // twice.
    QSet<QString> paths;
    for (const SdkShareListItem &share : shares->data.items())
        paths.insert(share.uname() + share.absolute_path());
    EXPECT_EQ(paths.size(), 45);
}

TEST_F(Shares, MovesAndDeletionsListTheFolderAgain)
{
    // Called by hand because the page, which normally does this, is not part of the test.
    sdk->onInit();
    sdk->enterShare(shareOf(kBob, u"/Travel"_s));
    env.run(sdk->getFileList());
    ASSERT_EQ(sdk->fileList.size(), 2);
    // The device's content changes first and without the controller knowing; the event is what
    // makes it list again. The handler does not read what the event carries.
    FileBrowserEnvironment::content().take(kBob, u"/Travel/beach.jpg"_s);
    NasEventBus::fire(FileRemoveEvent({u"/Travel/beach.jpg"_s}));
    processEventsUntil([&] { return sdk->fileList.size() == 1; });
    FileBrowserEnvironment::content().addFile(kBob, u"/Travel/back.jpg"_s, "jpg");
    NasEventBus::fire(FileMoveEvent({}, u"/Travel"_s));
    processEventsUntil([&] { return sdk->fileList.size() == 2; });
    EXPECT_EQ(namesOf(sdk->fileList), QStringList({u"Museum"_s, u"back.jpg"_s}));
}

// An empty share list keeps its grid under the empty view: a pull over it and
// F5 read the first page again.
TEST(SharePage, AnEmptyShareListRefreshesOnPullAndF5)
{
    // Declared before the window, so the device is still there while the window and the page
    // inside it are destroyed.
    FileBrowserEnvironment env;
    QWidget window;
    window.resize(1280, 800);
    auto *page = new Share(&window);
    page->resize(window.size());
    window.show();
    const auto requests = [&] { return env.bodiesOf("share/getShareList").size(); };
    // Both conditions are needed: loaded tells that an answer has come, and the refresh state
    // tells that no further one is being waited for.
    const auto settled = [page] { return page->shares().loaded.value() && !page->shares().refresh.isRefreshing(); };
    ASSERT_TRUE(processEventsUntil(settled));
    ASSERT_EQ(page->states()->state(), ListStates::State::empty);
    // The pointer finds the cells; the pull and F5 ask for one list each.
    EXPECT_EQ(pullAndPressF5(page->shareGrid(), requests, settled), (PullAndF5{true, 1, 1}));
    EXPECT_EQ(page->states()->state(), ListStates::State::empty);
}

// What a shares page shows: the crumbs, whether it offers "Add share",
// whether it lists a folder, and the names of the cells.
struct Shown
{
    QStringList crumbs;
    bool addShare = false;
    bool inFolder = false;
    QStringList cells;
    // Compares all four fields, so one expectation covers the entire look of a page.
    bool operator==(const Shown &) const = default;
};

// GoogleTest finds this function through the type's namespace and uses it to print a readable
// state when a comparison fails.
void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "crumbs [" << shown.crumbs.join(u" / "_s).toStdString() << "] add " << shown.addShare << " folder "
         << shown.inFolder << " cells [" << shown.cells.join(u", "_s).toStdString() << "]";
}

// Returns the crumbs that are not hidden. isHidden looks at the button's own flag, so the result
// does not depend on whether the window is on screen.
QList<QPushButton *> crumbsOf(const Share &page)
{
    QList<QPushButton *> crumbs;
    for (QPushButton *crumb : page.findChild<ShareBreadcrumb *>()->findChildren<QPushButton *>()) {
        if (!crumb->isHidden())
            crumbs.append(crumb);
    }
    return crumbs;
}

// Visibility is asked relative to the page, and the cells are read from the list behind the grid
// that is showing. A page whose breadcrumb and grid disagree therefore gives a state that equals
// none of the expected ones.
Shown shownOn(const Share &page)
{
    Shown shown;
    for (const QPushButton *crumb : crumbsOf(page))
        shown.crumbs.append(crumb->text());
    shown.addShare = page.addButton()->isVisibleTo(&page);
    shown.inFolder = page.folderGrid()->isVisibleTo(&page);
    if (shown.inFolder) {
        shown.cells = namesOf(page.sdk().fileList);
    } else {
        for (const SdkShareListItem &share : page.shares().data.items())
            shown.cells.append(share.name());
    }
    return shown;
}

// Sends a real press and release to the middle of the cell, so the tap takes the same way through
// ShareGrid as a user's click.
void tapCell(ShareGrid *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}

// A shares page on a main page of its own, as the navigator builds and removes it.
class RoutedShare
{
public:
    RoutedShare()
    {
        // While the scope lives, what the page puts into the locator belongs to this object. That
        // is what gives two pages separate share lists.
        const Locator::Scope scope(Locator::instance(), this);
        page = new Share(&window);
        window.resize(1280, 800);
        page->resize(window.size());
        window.show();
    }
    ~RoutedShare()
    {
        // The owner is marked first, then the page goes and releases its share list, and what is
        // left under the owner is removed last. Deleting the page by hand also takes it out of the
        // window, which would otherwise delete it later.
        Locator::instance().markRemoving(this);
        delete page;
        Locator::instance().removeOwner(this);
    }

    QWidget window;
    Share *page;
};

// Each main page's shares keep their own place: a second main page opened
// while the first is inside a share starts at the share list, its walk does
// not move the first page, and the first page's crumbs, cells and buttons
// still agree once it has gone.
TEST(SharePage, EachMainPageKeepsItsOwnPlaceInTheShares)
{
    FileBrowserEnvironment env;
    shareBobsTravel();
    // The three states that the walk passes through. Museum has no entries, so its list of cells
    // is empty.
    const Shown shareList{{u"Share Files"_s}, true, false, {u"Travel"_s}};
    const Shown travel{{u"Share Files"_s, u"Travel"_s}, false, true, {u"Museum"_s, u"beach.jpg"_s}};
    const Shown museum{{u"Share Files"_s, u"Travel"_s, u"Museum"_s}, false, true, {}};
    const auto listed = [](const Share &page) {
        return page.shares().loaded.value() && !page.shares().refresh.isRefreshing() && !page.shares().data.isEmpty();
    };

    RoutedShare first;
    ASSERT_TRUE(processEventsUntil([&] { return listed(*first.page); }));
    tapCell(first.page->shareGrid(), 0);
    ASSERT_TRUE(processEventsUntil([&] { return shownOn(*first.page) == travel; })) << ::testing::PrintToString(shownOn(*first.page));
    {
        // The inner block ends the second page while the first is still inside Travel, so that the
        // checks after it cover the removal too.
        RoutedShare second;
        ASSERT_TRUE(processEventsUntil([&] { return listed(*second.page); }));
        EXPECT_EQ(shownOn(*second.page), shareList);
        EXPECT_EQ(shownOn(*first.page), travel);

        tapCell(second.page->shareGrid(), 0);
        ASSERT_TRUE(processEventsUntil([&] { return shownOn(*second.page) == travel; }))
            << ::testing::PrintToString(shownOn(*second.page));
        // Folders are listed ahead of files, so row 0 of Travel is Museum.
        tapCell(second.page->folderGrid(), 0);
        EXPECT_TRUE(processEventsUntil([&] { return shownOn(*second.page) == museum; }))
            << ::testing::PrintToString(shownOn(*second.page));
        // Gives a late change to the first page time to arrive before the state is compared.
        drainEvents();
        EXPECT_EQ(shownOn(*first.page), travel);
    }
    drainEvents();
    EXPECT_EQ(shownOn(*first.page), travel);
    // The first crumb stands for the share list. Clicking it leaves the share and starts a reload,
    // so the test waits until the list has settled and the page shows it.
    crumbsOf(*first.page).first()->click();
    EXPECT_TRUE(processEventsUntil([&] { return listed(*first.page) && shownOn(*first.page) == shareList; }))
        << ::testing::PrintToString(shownOn(*first.page));
}

} // namespace

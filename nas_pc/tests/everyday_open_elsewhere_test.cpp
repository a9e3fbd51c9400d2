// Opening files from the other places that list them: the search results,
// the favourites, the viewing history and the chat robot's page.
#include "everyday_support.h"

#include "nas_core/router/navigator.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/pages/recent/recent_entry_layout.h"
#include "nas_pc/pages/recent/recent_list.h"
#include "nas_pc/pages/recent/recent_page.h"
#include "nas_pc/pages/recent/recent_sdk.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"
#include "testing/demo/demo_services.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

constexpr int kRecentEntry = 0;
constexpr int kFavouritesEntry = 1;

class EverydayOpenElsewhere : public EverydayFolderTest
{
protected:
    // The desktop got the document named `name`, with the device's bytes.
    void expectOpenedOnTheDesktop(const QString &name, const QByteArray &bytes)
    {
        // Opening ends some time after the double click, and first() needs a non-empty list. A
        // failure here leaves only this helper, not the calling test.
        ASSERT_TRUE(waitUntil([&] { return !desktop.opened.isEmpty(); })) << name.toStdString();
        // Only the file name is compared, since the folder of the local copy is not fixed; the
        // bytes then show that the right content arrived.
        EXPECT_EQ(QFileInfo(desktop.opened.first()).fileName(), name);
        EXPECT_EQ(readLocalFile(desktop.opened.first()), bytes);
    }

    // GoogleTest builds a new fixture for each test, so first() above is the document that this
    // test opened.
    DesktopOpenStandIn desktop;
};

TEST_P(EverydayOpenElsewhere, ADocumentFoundBySearchReachesTheDesktop)
{
    // A name found nowhere else on the device.
    const QString name = u"Quarterly minutes.txt"_s;
    const QByteArray bytes = "Minutes of the quarter\n";
    content().addFile(kOwner, kFolder + u'/' + name, bytes);
    openEverydayFolder();
    SearchPage *search = searchFor(u"Quarterly"_s);
    ASSERT_NE(search, nullptr);
    QAbstractItemView *results = nullptr;
    // findRow() also hands back the view that holds the row, which the double click needs.
    ASSERT_TRUE(waitUntil([&] { return findRow(search, name, &results).isValid(); }));
    ASSERT_TRUE(doubleClickRow(results, name));
    expectOpenedOnTheDesktop(name, bytes);
}

TEST_P(EverydayOpenElsewhere, ADocumentAmongTheFavouritesReachesTheDesktop)
{
    // Put straight into the device's content before the section opens, so that its list can
    // include it.
    content().shortcuts.append({content().nextId(), kOwner, kFolder + u"/readme.txt"_s});
    QWidget *favourites = openSection(kFavouritesEntry)->sections()->currentWidget();
    QAbstractItemView *rows = nullptr;
    ASSERT_TRUE(waitUntil([&] { return findRow(favourites, u"readme.txt"_s, &rows).isValid(); }));
    ASSERT_TRUE(doubleClickRow(rows, u"readme.txt"_s));
    // The expected bytes are those of the first entry of `files`, so readme.txt has to stay first
    // there.
    expectOpenedOnTheDesktop(u"readme.txt"_s, files.front().second);
}

TEST_P(EverydayOpenElsewhere, APictureViewedOnceOpensAgainFromTheHistory)
{
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(doubleClickRow(view, u"photo.jpg"_s));
    ASSERT_TRUE(waitUntil([this] { return topRoute() == u"/home/preview"; }));
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return topRoute() == u"/home"; }));
    // The history entry must have reached the device before the section opens, or its list could
    // load without the picture.
    ASSERT_TRUE(waitUntil([this] { return !content().history.isEmpty(); }));

    auto *recent = qobject_cast<Recent *>(openSection(kRecentEntry)->sections()->currentWidget());
    ASSERT_NE(recent, nullptr);
    RecentList *list = recent->list();
    ASSERT_TRUE(waitUntil([&] { return recent->model().data.size() > 0 && list->isVisible(); }));
    const QModelIndex first = list->model()->index(0, 0);
    const QRect row = list->visualRect(first);
    // A tile is a rectangle within a row, not a widget, so its place is worked out from the row's
    // own origin and width. That keeps it in viewport coordinates, which the click below uses.
    const RecentEntryLayout layout = RecentEntryLayout::of(recent->model().data.at(0), row.topLeft(), row.width());
    ASSERT_FALSE(layout.tiles.empty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, layout.tiles.front().rect.center());
    EXPECT_TRUE(waitUntil([this] { return topRoute() == u"/home/preview"; })) << topRoute().toStdString();
    // The route only shows that the viewer opened; the size shows that the picture itself was
    // loaded.
    EXPECT_TRUE(waitUntil([this] { return pictureInTheViewer(app.navigator()) == kPhotoSize; }))
        << "the viewer does not show the picture";
}

TEST_P(EverydayOpenElsewhere, ADocumentOfTheChatRobotReachesTheDesktop)
{
    seedDemoServices(sdk.nas().device(), kOwner);
    app.navigator().clearAndPush(u"/home"_s);
    app.navigator().push(u"/home/wxRobot"_s);
    settle();
    auto *robot = qobject_cast<WxRobotPage *>(app.navigator().current()->page());
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(waitUntil([robot] { return robot->viewModel().loaded() && !robot->cards().isEmpty(); }));
    WxRobotItemWidget *document = nullptr;
    for (WxRobotItemWidget *card : robot->cards()) {
        // The null check keeps the first file message when the robot lists several.
        if (!document && card->message()->msgtype() == u"file")
            document = card;
    }
    ASSERT_NE(document, nullptr);
    const QString name = document->message()->data().getString("file_name");
    const QString path = document->message()->data().getString("absolute_path");
    // The click goes to the middle of the card, which may lie below the visible part of the page.
    robot->scrollArea()->ensureWidgetVisible(document);
    QTest::mouseClick(document, Qt::LeftButton);
    expectOpenedOnTheDesktop(name, content().space(kOwner).value(path).content);
}

INSTANTIATE_TEST_SUITE_P(Languages, EverydayOpenElsewhere, pageFitLanguages(), pageFitLanguageName);

} // namespace

// A sync folder's name and icon open the folder as a new main page on a left
// click only: the other mouse buttons leave the window as it is.
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_pages.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "testing/test_main/flush_deletes.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Puts a one-row folder table above a navigator in a shown window and reads the navigator's page
// count around simulated clicks. For each opener the four other buttons go first against one
// baseline, and the left click goes last because it is the one that moves the count. The baseline
// is read again for the second opener, which starts with the first one's page already open.
TEST(SyncFolderOpen, OnlyALeftClickOnTheNameOrIconOpensTheFolder)
{
    RouteTable routes;
    routes.add(std::vector<RouteEntry>{
        RouteEntry{u"/sync"_s, [](const RouteSettings &) { return newPlaceholderPage(u"sync"_s); }, {}, {}, {},
                   RouteTransition::none},
        RouteEntry{u"/file"_s, [](const RouteSettings &) { return newPlaceholderPage(u"file"_s, true); }, {}, {}, {},
                   RouteTransition::none},
    });
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *navigator = new Navigator(routes, Locator::instance());
    navigator->makeRoot();
    navigator->openInitial(u"/sync"_s);
    SyncSdk sdk;
    sdk.folderList.assign({SdkVerySyncListItem(Json{{"id", "fold-1"}, {"path", "/U1000/Photos"}, {"state", "idle"}})});
    auto *table = new SyncDataTableWidget(sdk);
    column->addWidget(table);
    column->addWidget(navigator);
    window.resize(1280, 800);
    window.show();
    // Lets the layout and show events run, since the positions mapped below need the final
    // geometry.
    QApplication::processEvents();

    QWidget *row = table->rowAt(0);
    ASSERT_NE(row, nullptr);
    for (QWidget *opener : {static_cast<QWidget *>(row->findChild<ElidedLabel *>()),
                            static_cast<QWidget *>(row->findChild<LoadAssetImage *>())}) {
        // A missing child stays null through the cast, so a row without a name or icon stops here
        // instead of crashing at mapTo.
        ASSERT_NE(opener, nullptr);
        const int before = navigator->count();
        // A click goes to the widget under the pointer there.
        const QPoint at = opener->mapTo(&window, opener->rect().center());
        QWidget *under = window.childAt(at);
        ASSERT_NE(under, nullptr);
        const QPoint inside = under->mapFrom(&window, at);
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
            QTest::mouseClick(under, button, {}, inside);
            QApplication::processEvents();
            EXPECT_EQ(navigator->count(), before) << "button " << button;
        }
        QTest::mouseClick(under, Qt::LeftButton, {}, inside);
        QApplication::processEvents();
        EXPECT_EQ(navigator->count(), before + 1) << "a left click";
    }
    // Deleting the navigator also takes it out of the window's children, so the window's
    // destructor does not delete it again.
    delete navigator;
    flushDeletes();
}

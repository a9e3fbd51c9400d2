// Every page that opens over another one, in the real window signed in to the
// fake device: each has its way back to the page under it, or goes back by itself
// when opened without what it shows.
#include "nas_core/router/route_table.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_pc/app/app_pages.h"
#include "signed_in_app.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using PushedPagesTest = SignedInAppTest;

// The control that leaves a pushed page: its back arrow, the close icon of
// the device list and of the settings window, or the music page's minimise arrow.
QAbstractButton *wayBack(QWidget *page)
{
    if (auto *back = page->findChild<BackArrowButton *>())
        return back;
    for (const QString &name : {u"closeDevices"_s, u"previewClose"_s, u"videoPlayerBack"_s}) {
        if (auto *close = page->findChild<QAbstractButton *>(name))
            return close;
    }
    if (auto *minimise = page->findChild<QAbstractButton *>(u"musicMinimise"_s))
        return minimise;
    for (auto *button : page->findChildren<QToolButton *>()) {
        if (button->text() == u"×"_s)
            return button;
    }
    return nullptr;
}

TEST_F(PushedPagesTest, EveryPushedPageHasAWayBackToThePageUnderIt)
{
    RouteTable table;
    table.add(AppPages::pages(repository()));
    const QStringList mainPages{u"/home"_s, u"/file"_s, u"/aria2"_s, u"/onlinedown"_s, u"/login"_s};
    int checked = 0;
    for (const QString &route : table.names()) {
        if (mainPages.contains(route))
            continue;
        SCOPED_TRACE(route.toStdString());
        const QString under = route.startsWith(u"/login/"_s) ? u"/login"_s : u"/home"_s;
        navigator().clearAndPush(under);
        navigator().push(route);
        ASSERT_EQ(navigator().current()->name(), route);
        QAbstractButton *back = wayBack(navigator().current()->page());
        if (!back) {
            // A page opened without what it shows goes back by itself.
            EXPECT_TRUE(processEventsUntil([&] { return navigator().names() == QStringList{under}; }));
            ++checked;
            continue;
        }
        EXPECT_TRUE(processEventsUntil([back] { return back->isVisible(); }));
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(navigator().names(), QStringList{under});
        ++checked;
    }
    EXPECT_EQ(checked, 29);
}

} // namespace

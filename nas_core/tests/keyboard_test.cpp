// The way back: the back action of the dialog host (Escape, Alt+Left, the
// mouse's back button), and the pages of what is not built yet and of a name
// that is not in the table once pushed.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_pages.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void setLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(tag);
}

class KeyboardTest : public ::testing::Test
{
protected:
    KeyboardTest()
    {
        setLanguage(u"en"_s);
        window.resize(1080, 720);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ~KeyboardTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget window;
    DialogHost *host = new DialogHost(&window);
};

// The three ways back, each as the user gives it.
enum class Back { escape, altLeft, mouseButton };

void goBack(QWidget &window, Back way)
{
    switch (way) {
    case Back::escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
    case Back::altLeft:
        QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
        break;
    case Back::mouseButton:
        QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(40, 40));
        break;
    }
}

TEST_F(KeyboardTest, EveryWayBackClosesTheNewestDialogElseGoesBackAPage)
{
    int pagesBack = 0;
    host->setPageBack([&pagesBack] { ++pagesBack; });
    for (const Back way : {Back::escape, Back::altLeft, Back::mouseButton}) {
        SCOPED_TRACE(int(way));
        pagesBack = 0;
        goBack(window, way);
        EXPECT_EQ(pagesBack, 1);

        auto shown = host->show(new QLabel(u"dialog"_s), {.tag = u"d"_s});
        goBack(window, way);
        EXPECT_TRUE(shown.isFinished());
        EXPECT_EQ(pagesBack, 1) << "the dialog took the back action";

        host->show(new QLabel(u"held"_s), {.tag = u"held"_s, .backDismiss = false});
        goBack(window, way);
        EXPECT_EQ(host->openCount(u"held"_s), 1);
        EXPECT_EQ(pagesBack, 1) << "a dialog that ignores the back action holds it";
        host->dismiss(u"held"_s);

        host->showLoading();
        goBack(window, way);
        EXPECT_EQ(pagesBack, 1) << "the loading indicator holds it";
        host->dismiss();
    }
}

TEST_F(KeyboardTest, UnbuiltAndUnknownPagesGoBackWhenPushed)
{
    Locator locator;
    RouteTable table;
    table.add(std::vector<RouteEntry>{
        {u"/home"_s, [](const RouteSettings &) { return newUnbuiltPage({.title = [] { return u"Files"_s; }}); }},
        {u"/movie"_s,
         [](const RouteSettings &) { return newUnbuiltPage({.title = [] { return u"Movie"_s; }, .pushed = true}); }},
    });
    auto *navigator = new Navigator(table, locator, &window);
    window.setLayout(new QVBoxLayout);
    window.layout()->addWidget(navigator);
    navigator->openInitial(u"/home"_s);
    EXPECT_EQ(navigator->currentWidget()->findChild<BackArrowButton *>(), nullptr) << "a section has no way back";

    navigator->push(u"/movie"_s);
    QWidget *page = navigator->currentWidget();
    EXPECT_EQ(page->findChild<QLabel *>(u"pageTitle"_s)->text(), u"Movie"_s);
    auto *notice = page->findChild<QLabel *>(u"unbuiltNoticeText"_s);
    ASSERT_NE(notice, nullptr);
    for (const QString &language : {u"zh_CN"_s, u"en"_s}) {
        setLanguage(language);
        EXPECT_EQ(notice->text(), nas_file_manager::i18n::t().common().sectionNotAvailable());
        EXPECT_FALSE(notice->text().isEmpty());
    }
    EXPECT_EQ(notice->text(), u"This section is not available yet."_s);

    auto *back = page->findChild<BackArrowButton *>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), u"Back"_s);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});

    // So is a name that is not in the table, once pushed.
    navigator->push(u"/nowhere"_s);
    back = navigator->currentWidget()->findChild<BackArrowButton *>();
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
    navigator->clearAndPush(u"/nowhere"_s);
    EXPECT_EQ(navigator->currentWidget()->findChild<BackArrowButton *>(), nullptr);
    delete navigator;
}

} // namespace

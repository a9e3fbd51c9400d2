// A language switch on each page the everyday actions visit: what the page
// shows follows the language without a restart.
#include "everyday_support.h"

#include "nas_core/router/navigator.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/file/file_page.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

using EverydayLanguage = EverydayFolderTest;

TEST_P(EverydayLanguage, EachVisitedPageFollowsASwitch)
{
    // Nothing needs undoing between these steps: the test walks on from page to page, and t()
    // gives the texts of whatever language is set at that moment.
    openEverydayFolder();
    // The expected text is passed as a lambda, so t() is read when the check calls it; a string
    // taken here would keep the language it was read in.
    expectFollowsLanguageSwitch(page, {[] { return t().common().upload(); }});

    QAbstractItemView *root = nullptr;
    page = openFolder(u"/"_s);
    // folderView() may still give null, so each poll fetches the view again before looking for the
    // row; mid(1) drops the leading slash, as "/Everyday" would become "Everyday".
    ASSERT_TRUE(waitUntil([&] { return (root = folderView(page)) && findRow(root, kFolder.mid(1)).isValid(); }));
    ASSERT_TRUE(chooseFromRowMenu(root, kFolder.mid(1), t().common().details()));
    ASSERT_TRUE(waitUntil([] { return topDialog() != nullptr; }));
    expectFollowsLanguageSwitch(topDialog(), {[] { return t().common().fileSize(); }});
    closeDialogs();

    expectFollowsLanguageSwitch(openSection(SideMenu::kTrashEntry)->sections()->currentWidget(),
                                {[] { return t().mine().recycleBin90Days(); }});
    expectFollowsLanguageSwitch(openSection(SideMenu::kSyncEntry)->sections()->currentWidget(),
                                {[] { return t().mine().createNewSync(); }});

    // The account has to be in the device's content before the drive's page is pushed below.
    content().cloudAccounts.insert(u"Baidu"_s, fixture::DeviceContent::Json{
                                                   {"baidu_name", "baidu-user"}, {"msisdn", ""}, {"avatar_url", ""}});
    app.navigator().clearAndPush(u"/home"_s);
    app.navigator().push(u"/home/cloud/baiduCloud"_s);
    settle();
    expectFollowsLanguageSwitch(app.navigator().current()->page(), {[] { return t().cloud().downloadTo(); }});
    content().cloudAccounts.clear();
}

// The switch starts from English, whatever the language of the other tests.
INSTANTIATE_TEST_SUITE_P(FromEnglish, EverydayLanguage, ::testing::Values(u"en"_s), pageFitLanguageName);

} // namespace

// Entering a folder of the shares page closes its own loading indicator when
// the listing arrives, and no dialog that opened meanwhile.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_pc/pages/share/share_cell_actions.h"
#include "nas_pc/pages/share/share_sdk.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShareFolderLoading, TheListingClosesNoDialogOpenedWhileItWasOnItsWay)
{
    FileBrowserEnvironment env;
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs"_s);
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(u"/hollvue/fs/file/*"_s, fixture::Fault::hold().once());
    ShareSdk sdk;
    sdk.currentPath.set(u"/Docs"_s);
    QCoro::Task<> listing = listEnteredFolder(&sdk);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    DialogHost &host = *DialogHost::instance();
    EXPECT_TRUE(host.isLoading());

    // Another request's end takes the one loading indicator down, and a dialog opens.
    closeLoadingOverlay();
    host.show(new QLabel(u"other"_s), {.tag = u"other"_s});
    server.releaseHeldReplies();
    env.run(std::move(listing));
    EXPECT_EQ(host.openCount(u"other"_s), 1);
    EXPECT_FALSE(host.isLoading());
}

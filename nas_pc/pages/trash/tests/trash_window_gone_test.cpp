// The recycle bin's window closes while a permanent delete is on its way:
// the reply that arrives afterwards touches neither the window nor its page.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/trash/trash_actions.h"
#include "nas_pc/pages/trash/trash_page.h"
#include "nas_pc/pages/trash/trash_view_model.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

TEST(RecycleBinWindowGone, ADeleteAnsweredAfterItsWindowClosedEndsQuietly)
{
    // The page's window is the application window: its host is the first one.
    auto window = std::make_unique<QWidget>();
    new DialogHost(window.get());
    FileBrowserEnvironment env;
    const QString owner = u"U1000"_s;
    FileBrowserEnvironment::content().addFile(owner, u"/Documents/a.txt"_s, "bin");
    FileBrowserEnvironment::content().recycleBin.append(
        {FileBrowserEnvironment::content().nextId(), owner,
         FileBrowserEnvironment::content().take(owner, u"/Documents/a.txt"_s), u"2024-05-02 08:00:00"_s});
    auto *page = new TrashPage(window.get());
    env.run(page->model().loadData(0));
    ASSERT_EQ(page->model().data.size(), 1);
    page->model().toggleAll();

    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(u"/hollvue/recycle/rm"_s, fixture::Fault::hold().once());
    DialogHost *host = DialogHost::of(window.get());
    QCoro::Task<> deleting = TrashActions::deleteSelection(&page->model());
    ASSERT_TRUE(processEventsUntil([&] {
        if (host->openCount(u"normalDialog"_s) > 0)
            host->dismiss(u"normalDialog"_s, true);
        return server.heldReplyCount() == 1;
    }));
    EXPECT_TRUE(host->isLoading());

    window.reset();
    server.releaseHeldReplies();
    env.run(std::move(deleting));
    EXPECT_FALSE(DialogHost::instance()->isLoading());
}

// The download centre's widgets along the main road: each table reads, polls
// and stops the poll when it goes; rows act on the device; the link dialog
// sends what was typed; the page follows its two buttons.
#include "download_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/aria2/aria2_page.h"
#include "nas_pc/pages/download/aria2/aria2_table.h"
#include "nas_pc/pages/download/aria2/aria2_torrent_input_dialog.h"
#include "nas_pc/pages/download/download.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/m3u8/m3u8_list.h"
#include "nas_pc/pages/download/m3u8/m3u8_page.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

fixture::Aria2Seed seedOf(const char *gid, const char *status)
{
    fixture::Aria2Seed seed;
    seed.gid = QString::fromLatin1(gid);
    seed.status = QString::fromLatin1(status);
    seed.files = {u"/data/U1000/下载/"_s + seed.gid + u".bin"_s};
    seed.totalLength = 4000;
    seed.speed = 100;
    return seed;
}

class DownloadPages : public ::testing::Test
{
protected:
    // The table reads once, then starts the poll 2 s later.
    std::unique_ptr<Aria2Table> pollingTable(Aria2TableKind kind)
    {
        auto table = std::make_unique<Aria2Table>(kind, &env.window());
        EXPECT_TRUE(processEventsUntil([&] { return !table->loading.value(); }));
        env.advance(2s);
        EXPECT_TRUE(DownloadSdk::isPolling());
        return table;
    }

    DownloadEnvironment env;
};

class TablePoll : public DownloadPages, public ::testing::WithParamInterface<Aria2TableKind>
{
};

TEST_P(TablePoll, EveryTableStopsThePollWhenItGoes)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(GetParam());
    table.reset();
    EXPECT_FALSE(DownloadSdk::isPolling());
    const qsizetype reads = DownloadEnvironment::requestsTo("aria2/getList");
    env.advance(9s);
    drainEvents();
    EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/getList"), reads);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TablePoll,
                         ::testing::Values(Aria2TableKind::downloading, Aria2TableKind::waiting,
                                           Aria2TableKind::completed),
                         [](const auto &info) {
                             return std::string(info.param == Aria2TableKind::downloading ? "Downloading"
                                                : info.param == Aria2TableKind::waiting   ? "Waiting"
                                                                                          : "Completed");
                         });

TEST_F(DownloadPages, ATableGoneBeforeItsPollStartsNeverStartsIt)
{
    auto table = std::make_unique<Aria2Table>(Aria2TableKind::downloading, &env.window());
    ASSERT_TRUE(processEventsUntil([&] { return !table->loading.value(); }));
    table.reset();
    env.advance(3s);
    EXPECT_FALSE(DownloadSdk::isPolling());
}

TEST_F(DownloadPages, ProgressMovesAndARowPausesItsTask)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(Aria2TableKind::downloading);
    TaskTableModel &rows = table->table()->model();
    ASSERT_EQ(rows.rowCount(), 1);
    const QString before = rows.row(0).cells[1].text;
    env.advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return rows.rowCount() == 1 && rows.row(0).cells[1].text != before; }));

    ASSERT_TRUE(table->table()->press(0, u"pause"_s));
    ASSERT_TRUE(processEventsUntil(
        [] { return DownloadEnvironment::content().aria2Tasks.first().value("status", "") == "paused"; }));
    env.advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return rows.rowCount() == 1 && rows.row(0).buttons.size() == 1; }));
    EXPECT_EQ(rows.row(0).buttons.front().name, u"delete"_s);
}

TEST_F(DownloadPages, DeletingARowAsksAndTakesTheTaskAway)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(Aria2TableKind::downloading);
    ASSERT_TRUE(table->table()->press(0, u"delete"_s));
    DialogHost &host = *DialogHost::of(&env.window());
    ASSERT_EQ(host.openCount(), 1);
    MyButton *ok = nullptr;
    for (MyButton *button : env.window().findChildren<MyButton *>()) {
        if (button->text() == nas_file_manager::i18n::t().common().ok())
            ok = button;
    }
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(host.openCount(), 0);
    // The row goes at once; the device drops the task.
    EXPECT_EQ(table->table()->model().rowCount(), 0);
    ASSERT_TRUE(processEventsUntil(
        [] { return DownloadEnvironment::content().aria2Tasks.first().value("status", "") == "removed"; }));
    ASSERT_TRUE(processEventsUntil([&host] { return host.toasts().current().has_value(); }));
    EXPECT_EQ(env.takeToasts(), QStringList{nas_file_manager::i18n::t().lately().successfullyDeleted()});
}

TEST_F(DownloadPages, TheLinkDialogSendsTheTypedLink)
{
    Aria2Page page;
    page.toolButton(u"addLink"_s)->click();
    DialogHost &host = *DialogHost::of(&env.window());
    auto *dialog = qobject_cast<Aria2TorrentInputDialog *>(host.content(Aria2TorrentInputDialog::kTag));
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setPlainText(u"https://example.com/iso/system.iso"_s);
    dialog->confirmButton()->click();
    EXPECT_EQ(host.openCount(Aria2TorrentInputDialog::kTag), 0);
    ASSERT_TRUE(processEventsUntil([] { return DownloadEnvironment::content().aria2Tasks.size() == 1; }));
    EXPECT_EQ(DownloadEnvironment::content().aria2Tasks.first().value("source", ""), "https://example.com/iso/system.iso");
}

TEST_F(DownloadPages, TheCentreShowsTheM3u8PageFirstAndTheAria2PageByItsButton)
{
    DownloadEnvironment::content().m3u8Streams = {nlohmann::ordered_json{
        {"source", "https://v.example/a.m3u8"}, {"dest", "下载/a.mp4"}, {"status", "done"}, {"duration", 60},
        {"hadcount", 10}, {"totalcount", 10}, {"bitrate", {800000}}}};
    Download centre(&env.window());
    env.window().show();
    auto *m3u8 = qobject_cast<M3u8Page *>(centre.currentPage());
    ASSERT_NE(m3u8, nullptr);
    EXPECT_TRUE(env.sdk().m3u8Polling);
    ASSERT_TRUE(processEventsUntil([this] { return env.sdk().m3u8DoneList.size() == 1; }));
    m3u8->showTab(1);
    env.advance(1s);
    EXPECT_EQ(m3u8->list()->table()->model().rowCount(), 1);

    centre.btButton()->click();
    EXPECT_FALSE(env.sdk().m3u8Polling);
    ASSERT_NE(qobject_cast<Aria2Page *>(centre.currentPage()), nullptr);
    env.window().hide();
    EXPECT_EQ(centre.currentPage(), nullptr);
    EXPECT_FALSE(DownloadSdk::isPolling());
}

} // namespace

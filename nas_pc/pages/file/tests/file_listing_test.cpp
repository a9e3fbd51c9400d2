// Folder listings of FileState against the fake device: hidden names, folders
// first in every order, selection with select-all, and paging by 100.
#include "file_test_support.h"
#include "log_capture.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/usb_model.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FileListing : public ::testing::Test
{
protected:
    // A folder of `count` files "f000.txt"….
    static void seedFolder(const QString &folder, int count)
    {
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, folder);
        for (int i = 0; i < count; ++i)
            FileBrowserEnvironment::content().addFile(u"U1000"_s, folder + u"/f%1.txt"_s.arg(i, 3, 10, QChar(u'0')), "x");
    }

    std::shared_ptr<FileState> loaded(const QString &path)
    {
        std::shared_ptr<FileState> state = env.fileSdk().openFolder(path);
        env.run(state->reload(0));
        return state;
    }

    static QStringList names(const FileState &state)
    {
        QStringList list;
        for (const SdkFileItem &item : state.dataList.items())
            list.append(item.fileName());
        return list;
    }

    FileBrowserEnvironment env;
};

struct OrderCase
{
    const char *name;
    OrderItem order;
    bool descending;
    QStringList expected;
};

class SortedListing : public FileListing, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(SortedListing, HidesSpecialNamesAndListsFoldersFirst)
{
    const auto add = [](const char *path, QByteArray bytes, const char *time) {
        fixture::DeviceFile file{QString::fromUtf8(path), bytes.isNull(), bytes, QString::fromLatin1(time)};
        FileBrowserEnvironment::files().insert(file.path, file);
    };
    add("/Mix", {}, "2024-01-01 00:00:00");
    add("/Mix/m3u8", {}, "2024-01-01 00:00:00");
    add("/Mix/DOVeri", {}, "2024-01-01 00:00:00");
    add("/Mix/sub", {}, "2023-12-01 00:00:00");
    add("/Mix/sub/m3u8", "", "2024-01-01 00:00:00");
    add("/Mix/beta", {}, "2024-03-01 00:00:00");
    add("/Mix/Alpha", {}, "2024-02-01 00:00:00");
    add("/Mix/small.txt", "ab", "2024-05-01 00:00:00");
    add("/Mix/big.mp4", QByteArray(300, 'v'), "2024-04-01 00:00:00");
    add("/Mix/m3u8.txt", "x", "2024-06-01 00:00:00");
    env.fileSdk().orderItem.set(GetParam().order);
    env.fileSdk().descending.set(GetParam().descending);
    std::shared_ptr<FileState> state = loaded(u"/Mix"_s);
    EXPECT_EQ(names(*state), GetParam().expected);
    // A change of direction sorts again without asking the device; the
    // folders stay first (in no particular order where their keys are equal).
    const qsizetype listings = FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/fs/file/Mix"_s).size();
    env.fileSdk().descending.set(!GetParam().descending);
    const QStringList flipped = names(*state);
    QStringList files = GetParam().expected.mid(3);
    std::reverse(files.begin(), files.end());
    EXPECT_EQ(flipped.mid(3), files);
    EXPECT_EQ(QSet<QString>(flipped.begin(), flipped.begin() + 3), QSet<QString>({u"Alpha"_s, u"beta"_s, u"sub"_s}));
    EXPECT_EQ(FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/fs/file/Mix"_s).size(), listings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SortedListing,
    ::testing::Values(OrderCase{"NewestFirst", OrderItem::createTime, true,
                                {u"beta"_s, u"Alpha"_s, u"sub"_s, u"m3u8.txt"_s, u"small.txt"_s, u"big.mp4"_s}},
                      OrderCase{"ByName", OrderItem::name, false,
                                {u"Alpha"_s, u"beta"_s, u"sub"_s, u"big.mp4"_s, u"m3u8.txt"_s, u"small.txt"_s}},
                      OrderCase{"LargestFirst", OrderItem::size, true,
                                {u"Alpha"_s, u"beta"_s, u"sub"_s, u"big.mp4"_s, u"small.txt"_s, u"m3u8.txt"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// A folder view that goes while its page is on its way (a sign-out, an
// account switch) is left alone when the page arrives.
TEST_F(FileListing, AStateGoneWhileItsPageIsOnItsWayIsLeftAlone)
{
    seedFolder(u"/Gone"_s, 3);
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(u"/hollvue/fs/file/Gone"_s, fixture::Fault::hold().once());
    auto state = std::make_unique<FileState>(u"/Gone"_s, env.fileSdk(), nullptr, nullptr);
    QCoro::Task<> pass = state->reload(0);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    state.reset();
    server.releaseHeldReplies();
    env.run(std::move(pass));
}

// A listing that ends after its session (an account switch, a sign-out)
// neither shows its entries nor reports anything.
TEST_F(FileListing, AListingThatEndsAfterItsSessionTellsNobody)
{
    seedFolder(u"/Left"_s, 3);
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(u"/hollvue/fs/file/Left"_s, fixture::Fault::hold().once());
    std::shared_ptr<FileState> state = env.fileSdk().openFolder(u"/Left"_s);
    QCoro::Task<> pass = state->reload(0);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    env.run(ConnectedSdk::instance().repository().logout());
    // The session ends once the signed-out user row reaches the repository,
    // which its query watch brings a moment after the sign-out's own end.
    ASSERT_TRUE(processEventsUntil([] { return ConnectedSdk::instance().repository().sid().isEmpty(); }));
    server.releaseHeldReplies();
    env.run(std::move(pass));
    EXPECT_EQ(env.takeToasts(), QStringList());
    EXPECT_TRUE(state->dataList.isEmpty());
    EXPECT_TRUE(state->pages.front()->dirty);
}

// The USB model goes with the main page's route, also while its list is on its way.
TEST_F(FileListing, AUsbModelGoneWhileItsListIsOnItsWayIsLeftAlone)
{
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(u"/hollvue/usb/getUSBInfo"_s, fixture::Fault::hold().once());
    auto model = std::make_unique<UsbModel>();
    QCoro::Task<bool> load = model->loadData();
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    model.reset();
    server.releaseHeldReplies();
    EXPECT_FALSE(env.run(std::move(load)));
}

TEST_F(FileListing, SelectAllKeepsUntickedNamesAndTakesLaterPages)
{
    seedFolder(u"/Big"_s, 150);
    std::shared_ptr<FileState> state = loaded(u"/Big"_s);
    state->selectAll();
    EXPECT_TRUE(state->isAllSelect.value());
    EXPECT_EQ(state->selection.value().size(), 100);
    state->setSelected(state->dataList.items().front(), false);
    EXPECT_EQ(state->excludeFileName.value(), QStringList{state->dataList.items().front().fileName()});
    env.run(state->reload(1));
    EXPECT_EQ(state->selection.value().size(), 149);

    // In the root, select-all is the loaded rows only, and the USB drive is not selectable.
    std::shared_ptr<FileState> root = loaded(u"/"_s);
    ASSERT_TRUE(names(*root).contains(u"FAKEUSB"_s)); // the partition's label
    root->selectAll();
    EXPECT_FALSE(root->isAllSelect.value());
    EXPECT_EQ(root->selection.value().size(), names(*root).size() - 1);
    root->unselectAll();
    EXPECT_TRUE(root->selection.value().isEmpty());
}

TEST_F(FileListing, SelectAllLogsItsCountsAndATickLogsTheUntickedNames)
{
    seedFolder(u"/Logged"_s, 3);
    std::shared_ptr<FileState> state = loaded(u"/Logged"_s);
    CapturedLog log;
    state->selectAll();
    state->setSelected(state->dataList.items().front(), false);
    const QString unticked = state->dataList.items().front().fileName();
    const QString lines = log.text();
    EXPECT_TRUE(lines.contains(u"selectable rows :3 , loaded :3"_s)) << lines.toStdString();
    EXPECT_TRUE(lines.contains(u"state.excludeFileName :["_s + unticked + u']')) << lines.toStdString();
}

struct PagingCase
{
    const char *name;
    int entries;
    int hidden; // 1: the first entry is a folder "m3u8", which the listing hides
    int pages;
    int listed;
};

class FilePaging : public FileListing, public ::testing::WithParamInterface<PagingCase>
{
};

TEST_P(FilePaging, LoadsPagesOfAHundredUntilTheDeviceRunsShort)
{
    const PagingCase &c = GetParam();
    seedFolder(u"/Many"_s, c.entries);
    if (c.hidden > 0) {
        fixture::DeviceFile hidden = FileBrowserEnvironment::files().take(u"/Many/f000.txt"_s);
        hidden.path = u"/Many/m3u8"_s;
        hidden.isDir = true;
        FileBrowserEnvironment::files().insert(hidden.path, hidden);
    }
    std::shared_ptr<FileState> state = loaded(u"/Many"_s);
    env.run(state->loadAllPages());
    EXPECT_EQ(int(state->pages.size()), c.pages);
    EXPECT_TRUE(state->noMore.value());
    EXPECT_EQ(int(state->dataList.items().size()), c.listed);
}

INSTANTIATE_TEST_SUITE_P(Table, FilePaging,
                         ::testing::Values(PagingCase{"TwoHundredFifty", 250, 0, 3, 250},
                                           PagingCase{"HiddenEntryInAFullPage", 100, 1, 2, 99},
                                           PagingCase{"Short", 40, 0, 1, 40}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
